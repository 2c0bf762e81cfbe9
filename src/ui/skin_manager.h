#pragma once

#include <QString>

class QWidget;

namespace velt {

// Skins are Qt style sheets: the one the program carries inside itself, or
// "<SkinDir>/<SkinName>.qss". A name without a sheet leaves the skin in force.
class TSkinManager {
public:
    static constexpr const char* InternalSkinName = "Ubuntu (internal)";

    // Section "Skin": "SkinDir", then "SkinName"; a "Skins" folder beside the program
    // takes the place of the stored folder.
    void LoadSkin();
    void SaveSkin() const;

    bool ApplySkin(const QString& name);
    const QString& SkinName() const { return CurrentName; }
    const QString& SkinDirectory() const { return Directory; }
    void SetSkinDirectory(const QString& directory) { Directory = directory; }

private:
    QString CurrentName;
    QString Directory;
};

} // namespace velt
