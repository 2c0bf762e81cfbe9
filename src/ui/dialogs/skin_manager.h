#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace velt {

// Skins are Qt style sheets: the ones the program carries inside itself, or
// "<SkinDir>/<SkinName>.qss" of the operator's own. A name without a sheet leaves the
// default skin in force.
class TSkinManager {
public:
    static constexpr const char* InternalSkinName = "Ubuntu (internal)";

    // Section "Skin": "SkinDir", then "SkinName"; a "Skins" folder beside the program
    // takes the place of the stored folder.
    void LoadSkin();
    void SaveSkin() const;

    // The compiled-in skins first, the default leading, then the sheets in the skin
    // folder by name; a sheet named like a compiled-in skin is not listed twice.
    QStringList SkinNames() const;
    bool ApplySkin(const QString& name);
    const QString& SkinName() const { return CurrentName; }
    const QString& SkinDirectory() const { return Directory; }
    void SetSkinDirectory(const QString& directory) { Directory = directory; }

private:
    QString CurrentName;
    QString Directory;
};

} // namespace velt
