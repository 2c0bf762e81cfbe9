#include "ui/skin_manager.h"

#include "storage/app_folders.h"
#include "ui/pictures.h"
#include "ui/settings_access.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace velt {

namespace {
constexpr const char* SkinSection = "Skin";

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

// An unknown name is kept (and saved again at close) so that a skin file that is
// missing for a while is not forgotten; the look falls back to the internal skin.
bool TSkinManager::ApplySkin(const QString& name) {
    CurrentName = name;
    QString sheet;
    if (name != QLatin1String(InternalSkinName)) {
        sheet = ReadSheet(QDir(Directory).filePath(name + QStringLiteral(".qss")));
    }
    const bool known = !sheet.isEmpty() || name == QLatin1String(InternalSkinName);
    if (sheet.isEmpty()) {
        sheet = ReadSheet(QStringLiteral(":/skins/ubuntu_internal.qss"));
    }
    qApp->setStyleSheet(sheet);
    return known;
}

} // namespace velt
