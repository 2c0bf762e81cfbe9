/*
 * Applies an application-wide Qt style sheet and keeps the choice in the "Skin" settings section.
 * The sheet comes either from the compiled-in resource table or from a .qss file in the skin
 * folder. LoadSkin settles Directory first and only then applies the stored name, because
 * ApplySkin reads Directory to find folder sheets. SaveSkin writes CurrentName and Directory back.
 * SkinNames lists the internal skins first, then the folder sheets that do not reuse an internal
 * name.
 */
#include "ui/dialogs/skin_manager.h"

#include "storage/app_folders.h"
#include "ui/common/pictures.h"
#include "ui/common/settings_access.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace velt {

namespace {
constexpr const char* SkinSection = "Skin";

struct InternalSkin {
    const char* Name;
    const char* Sheet;
};
// ApplySkin falls back to the first entry, so the default skin must stay at index 0.
constexpr InternalSkin InternalSkins[] = {
    {TSkinManager::InternalSkinName, ":/skins/ubuntu_internal.qss"},
    {"Daylight (internal)", ":/skins/daylight_internal.qss"},
    {"Graphite (internal)", ":/skins/graphite_internal.qss"},
};

const InternalSkin* FindInternal(const QString& name) {
    for (const InternalSkin& skin : InternalSkins) {
        if (name == QLatin1String(skin.Name)) {
            return &skin;
        }
    }
    return nullptr;
}

QString ReadSheet(const QString& path) {
    EnsureResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}
} // namespace

void TSkinManager::LoadSkin() {
    const QString beside = QString::fromStdString(GetExeFolder()) + QStringLiteral("Skins");
    // A Skins folder beside the executable is used without reading the setting, and SaveSkin then
    // stores it as SkinDir.
    if (QDir(beside).exists()) {
        Directory = beside;
    } else {
        // With nothing stored, skins are looked for in the data folder.
        const QString stored = Directory.isEmpty()
                                   ? QString::fromStdString(DataFolder()) + QStringLiteral("Skins")
                                   : Directory;
        Directory = ReadIniText(SkinSection, "SkinDir", stored);
    }
    ApplySkin(ReadIniText(SkinSection, "SkinName", QString::fromLatin1(InternalSkinName)));
}

void TSkinManager::SaveSkin() const {
    WriteIniText(SkinSection, "SkinName", CurrentName);
    WriteIniText(SkinSection, "SkinDir", Directory);
}

QStringList TSkinManager::SkinNames() const {
    QStringList names;
    for (const InternalSkin& skin : InternalSkins) {
        names << QString::fromLatin1(skin.Name);
    }
    // No folder is no folder, not the current one.
    const QStringList files =
        Directory.isEmpty() ? QStringList()
                            : QDir(Directory).entryList({QStringLiteral("*.qss")},
                                                        QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& file : files) {
        // Drops the four-character ".qss" the filter matched, so "Night.qss" is listed as "Night".
        const QString name = file.chopped(4);
        if (!FindInternal(name)) {
            names << name;
        }
    }
    return names;
}

// An unknown name is kept (and saved again at close) so that a skin file that is
// missing for a while is not forgotten; the look falls back to the default skin.
bool TSkinManager::ApplySkin(const QString& name) {
    CurrentName = name;
    const InternalSkin* internal = FindInternal(name);
    QString sheet;
    if (internal) {
        sheet = ReadSheet(QString::fromLatin1(internal->Sheet));
    } else if (!Directory.isEmpty()) {
        sheet = ReadSheet(QDir(Directory).filePath(name + QStringLiteral(".qss")));
    }
    // A missing, unreadable or empty sheet all count as unknown.
    const bool known = !sheet.isEmpty();
    if (!known) {
        sheet = ReadSheet(QString::fromLatin1(InternalSkins[0].Sheet));
    }
    qApp->setStyleSheet(sheet);
    // False tells the caller the default sheet is showing instead of the named one.
    return known;
}

} // namespace velt
