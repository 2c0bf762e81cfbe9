// The settings dialog: reading the settings into the controls, storing them back.
// The pages themselves are laid out in form_setup_layout.cpp.
#include "ui/dialogs/form_setup.h"

#include "link/process_state.h"
#include "records/server_config.h"
#include "storage/app_folders.h"
#include "storage/password_hash.h"
#include "transport/com.h"
#include "transport/local_interfaces.h"
#include "ui/common/form_placement.h"
#include "ui/common/settings_access.h"
#include "ui/designer/label_templates_page.h"
#include "ui/dialogs/skin_manager.h"
#include "ui/tabs/board_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <algorithm>

namespace velt {

namespace {

constexpr int MaxInterfaces = 20;
const QString AnyInterface = QStringLiteral("0.0.0.0");
constexpr int DefaultTimeOut = 200;

// Empty when the settings name no device: the link then takes the first USB adapter.
QString StoredDevice() {
    return SetupText("ComDevice", QString());
}

// The number a device path ends with (/dev/ttyUSB3 gives 3); -1 when it ends otherwise.
int PortNumberOf(const QString& device) {
    qsizetype first = device.size();
    while (first > 0 && device[first - 1].isDigit()) {
        --first;
    }
    return first == device.size() ? -1 : IntOfText(device.mid(first).toStdString());
}

// A server setting is written only when it differs from what is in force, so that the
// defaults do not end up in the file.
void WriteWhenChanged(const char* key, const char* def, const QLineEdit* edit) {
    if (edit->text() != SetupText(key, QString::fromUtf8(def))) {
        WriteIniText(SetupSection, key, edit->text());
    }
}

} // namespace

TFormSetup::TFormSetup(TSkinManager& skins, QWidget* parent) : QDialog(parent), Skins(skins) {
    setObjectName("FormSetup");
    setWindowTitle(QStringLiteral("Настройки программы"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Liberation Sans and Nimbus Sans have Arial's widths where Arial is not installed.
    QFont arial;
    arial.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                       QStringLiteral("Nimbus Sans")});
    arial.setStyleHint(QFont::SansSerif);
    arial.setPixelSize(13);
    setFont(arial);
    resize(465, 490);
    BuildLayout();
    TabSheetLabel->layout()->addWidget(new TLabelTemplatesPage(TabSheetLabel));
    FormCreate();
}

// An edit that loses the focus while the children go would call back into a dialog
// that is no longer whole.
TFormSetup::~TFormSetup() {
    for (QObject* child : findChildren<QObject*>()) {
        child->disconnect(this);
    }
}

void TFormSetup::FormCreate() {
    FillInterfaces();
    PageControl1->setCurrentWidget(TabSheetPascal);
    FillPorts();
    EditTcpAdr->setText(SetupText("TcpAdr", DefaultTcpAddress));
    EditTcpPort->setText(QString::number(SetupInt("TcpPort", DefaultTcpPort)));
    {
        const QSignalBlocker blocker(PageControl2);
        PageControl2->setCurrentWidget(SetupBool("UseTcp", false) ? TabSheet2Tcp : TabSheet2Com);
    }
    {
        const QSignalBlocker blocker(CheckBoxDebug);
        CheckBoxDebug->setChecked(SetupBool("Debug", DebugFlag().load()));
    }
    {
        const QSignalBlocker blocker(UpDownTimeOut);
        UpDownTimeOut->setValue(SetupInt("TimeOut", DefaultTimeOut));
    }
    EditPassword->setText(SetupText("Password", QString()));
    PasswordHashShown = ShowsStoredHash();
    EditPasswordMoved();
    EditFIO->setText(SetupText("FIO", QString()));
    EditStendNum->setText(QString::number(SetupInt("StendNum", 1)));
    CheckBoxAutoDisconnect->setChecked(SetupBool("AutoDisconnect", true));
    CheckBoxSelfCheckAtStart->setChecked(SetupBool("SelfCheckAtStart", false));
    CheckBoxRunAuto->setChecked(SetupBool("RunAuto", true));
    EditServerUrl->setText(SetupText(KeyServerUrl, QString::fromUtf8(DefaultServerUrl)));
    EditServerUser->setText(SetupText(KeyServerUser, QString::fromUtf8(DefaultServerUser)));
    EditServerPassword->setText(
        SetupText(KeyServerPassword, QString::fromUtf8(DefaultServerPassword)));
    EditServerCaFile->setText(SetupText(KeyServerCaFile, QString()));
    FillSkins();
}

// "0.0.0.0" first, then the PC's own addresses less 0 and the loopback address. An
// address in force that the PC no longer has stays in the list, so that opening the
// dialog does not quietly move the link to another interface.
void TFormSetup::FillInterfaces() {
    const QSignalBlocker blocker(LocalNetInterfaceCB);
    LocalNetInterfaceCB->clear();
    LocalNetInterfaceCB->addItem(AnyInterface);
    for (const uint32_t address : LocalAddresses(MaxInterfaces)) {
        const QString text = QString::fromStdString(AddressText(address));
        if (address != 0 && text != QLatin1String("127.0.0.1")) {
            LocalNetInterfaceCB->addItem(text);
        }
    }
    const QString current = QString::fromStdString(LocalNetInterface());
    if (LocalNetInterfaceCB->findText(current) < 0 && !current.isEmpty()) {
        LocalNetInterfaceCB->addItem(current);
    }
    LocalNetInterfaceCB->setCurrentText(current);
}

// The system's ports, and the device in force when the system does not list it (a pty
// of the board simulator, an adapter unplugged for the moment).
void TFormSetup::FillPorts() {
    const QSignalBlocker blocker(ListBoxCom);
    ListBoxCom->clear();
    std::vector<std::string> ports;
    ListPorts(ports);
    for (const std::string& port : ports) {
        ListBoxCom->addItem(QString::fromStdString(port));
    }
    SelectDevice(StoredDevice());
}

void TFormSetup::SelectDevice(const QString& device) {
    if (device.isEmpty()) {
        ListBoxCom->setCurrentItem(nullptr);
        EditComDevice->clear();
        return;
    }
    const QList<QListWidgetItem*> found = ListBoxCom->findItems(device, Qt::MatchExactly);
    QListWidgetItem* item = found.isEmpty() ? nullptr : found.first();
    if (!item) {
        item = new QListWidgetItem(device, ListBoxCom);
    }
    ListBoxCom->setCurrentItem(item);
    EditComDevice->setText(device);
}

QString TFormSetup::SelectedDevice() const {
    const QListWidgetItem* item = ListBoxCom->currentItem();
    return item ? item->text() : QString();
}

bool TFormSetup::IsTcpSelected() const {
    return PageControl2->currentWidget() == TabSheet2Tcp;
}

void TFormSetup::FormShow() {
    // Wider than designed only where the font is wider than Arial, so that every page's
    // caption shows without scroll arrows.
    const int tabs = PageControl1->tabBar()->sizeHint().width() + 12;
    if (tabs > width()) {
        resize(tabs, height());
    }
    RestoreFormPlacement(*this);
}

void TFormSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TFormSetup::ApplyConnectionSettings() {
    // The close has stored everything; hiding the dialog moves the focus once more.
    if (Closed) {
        return;
    }
    bool changed = false;
    const QString address = LocalNetInterfaceCB->currentText();
    if (address != QString::fromStdString(LocalNetInterface())) {
        const QString stored = address.isEmpty() ? AnyInterface : address;
        SetLocalNetInterface(stored.toStdString());
        WriteIniText(SetupSection, "LocalNetInterface", stored);
        changed = true;
    }
    // The link opens "ComDevice"; "ComPort" keeps the device's number for files shared
    // with older installations.
    const QString device = SelectedDevice();
    if (!device.isEmpty() && device != StoredDevice()) {
        WriteIniText(SetupSection, "ComDevice", device);
        const int number = PortNumberOf(device);
        if (number >= 0 && number != SetupInt("ComPort", 1)) {
            WriteIniInt(SetupSection, "ComPort", number);
        }
        changed = true;
    }
    if (EditTcpAdr->text() != SetupText("TcpAdr", DefaultTcpAddress)) {
        WriteIniText(SetupSection, "TcpAdr", EditTcpAdr->text());
        changed = true;
    }
    const int port = IntOfText(EditTcpPort->text().toStdString());
    if (port != SetupInt("TcpPort", DefaultTcpPort)) {
        WriteIniInt(SetupSection, "TcpPort", port);
        changed = true;
    }
    if (IsTcpSelected() != SetupBool("UseTcp", false)) {
        WriteIniBool(SetupSection, "UseTcp", IsTcpSelected());
        changed = true;
    }
    if (UpDownTimeOut->value() != SetupInt("TimeOut", DefaultTimeOut)) {
        WriteIniInt(SetupSection, "TimeOut", UpDownTimeOut->value());
        changed = true;
    }
    if (CheckBoxDebug->isChecked() != DebugFlag().load()) {
        DebugFlag() = CheckBoxDebug->isChecked();
        WriteIniBool(SetupSection, "Debug", CheckBoxDebug->isChecked());
        changed = true;
    }
    // The password alone waits for the close, which saves the file anyway. Only its hash
    // is kept; an empty text (no password) stays empty.
    if (EditPassword->text() != SetupText("Password", QString())) {
        WriteIniText(
            SetupSection, "Password",
            QString::fromStdString(HashPassword(TrimControls(EditPassword->text()).toStdString())));
    }
    if (changed) {
        if (TFastIniFile* ini = SettingsIni()) {
            ini->Save();
        }
    }
}

void TFormSetup::PageControl2Change() {
    ApplyConnectionSettings();
}
void TFormSetup::ListBoxComClick() {
    EditComDevice->setText(SelectedDevice());
    ApplyConnectionSettings();
}
void TFormSetup::EditTcpAdrExit() {
    ApplyConnectionSettings();
}
void TFormSetup::EditTcpPortExit() {
    ApplyConnectionSettings();
}
void TFormSetup::CheckBoxDebugExit() {
    ApplyConnectionSettings();
}
void TFormSetup::UpDownTimeOutExit() {
    ApplyConnectionSettings();
}
void TFormSetup::LocalNetInterfaceCBExit() {
    ApplyConnectionSettings();
}

// A typed device path (a pty of the board simulator, say) joins the list and is chosen.
void TFormSetup::EditComDeviceExit() {
    const QString device = TrimControls(EditComDevice->text());
    if (!device.isEmpty() && device != SelectedDevice()) {
        const QSignalBlocker blocker(ListBoxCom);
        SelectDevice(device);
    }
    ApplyConnectionSettings();
}

// The stored hash stands in the edit for the password in force; it is never shown.
bool TFormSetup::ShowsStoredHash() const {
    const QString stored = SetupText("Password", QString());
    return EditPassword->text() == stored && IsPasswordHash(stored.toStdString());
}

void TFormSetup::CheckBoxPasswordClick() {
    EditPassword->setEchoMode(CheckBoxPassword->isChecked() && !ShowsStoredHash()
                                  ? QLineEdit::Normal
                                  : QLineEdit::Password);
}

// Where the next edit of the shown hash begins: the selection's start, else the cursor.
void TFormSetup::EditPasswordMoved() {
    if (PasswordHashShown) {
        PasswordEditFrom = EditPassword->hasSelectedText() ? EditPassword->selectionStart()
                                                           : EditPassword->cursorPosition();
    }
}

// The operator's first key on the stored hash begins a new password: the edit keeps only
// what was typed (from where the edit began to the cursor after it), never the hash around
// it; a backspace leaves it empty.
void TFormSetup::EditPasswordEdited(const QString& text) {
    if (!PasswordHashShown) {
        return;
    }
    PasswordHashShown = false;
    const int end = EditPassword->cursorPosition();
    const int from = std::min(PasswordEditFrom, end);
    EditPassword->setText(text.mid(from, end - from));
    CheckBoxPasswordClick();
}

void TFormSetup::ButtonOpenDirClick() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(DataFolder())));
}

void TFormSetup::ButtonCloseClick() {
    done(1);
}

// Every way of closing (the button, Escape, the close box) ends here. The control that
// has the focus is left first, as a click on "Закрыть" would leave it, so that what the
// operator typed last is stored too.
void TFormSetup::done(int result) {
    if (!Closed) {
        ApplyConnectionSettings();
        FormClose();
    }
    QDialog::done(result);
}

void TFormSetup::FormClose() {
    if (Closed) {
        return;
    }
    Closed = true;
    WriteIniText(SetupSection, "FIO", EditFIO->text());
    WriteIniInt(SetupSection, "StendNum", IntOfText(EditStendNum->text().toStdString()));
    WriteIniBool(SetupSection, "AutoPrint", CheckBoxAutoPrint->isChecked());
    WriteIniBool(SetupSection, "AutoDisconnect", CheckBoxAutoDisconnect->isChecked());
    WriteIniBool(SetupSection, "SelfCheckAtStart", CheckBoxSelfCheckAtStart->isChecked());
    WriteIniBool(SetupSection, "RunAuto", CheckBoxRunAuto->isChecked());
    WriteWhenChanged(KeyServerUrl, DefaultServerUrl, EditServerUrl);
    WriteWhenChanged(KeyServerUser, DefaultServerUser, EditServerUser);
    WriteWhenChanged(KeyServerPassword, DefaultServerPassword, EditServerPassword);
    WriteWhenChanged(KeyServerCaFile, "", EditServerCaFile);
    SaveFormPlacement(*this);
    if (TFastIniFile* ini = SettingsIni()) {
        ini->Save();
    }
}

} // namespace velt
