#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace velt {

class TSkinManager;

// The modal settings dialog. It keeps no settings of its own: everything goes through
// the settings store. The link settings ("ComDevice"/"ComPort", "TcpAdr", "TcpPort",
// "UseTcp", "TimeOut", "Debug") are stored the moment a control changes or loses focus
// and take effect at the next start; the password, the operator's name and the bench
// number are read by their users each time, so they take effect at once.
class TFormSetup : public QDialog {
    Q_OBJECT
public:
    // `skins` is the application's skin manager: the skin page applies a choice at once.
    explicit TFormSetup(TSkinManager& skins, QWidget* parent = nullptr);
    ~TFormSetup() override;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void ButtonCloseClick();
    void ButtonOpenDirClick();
    void CheckBoxPasswordClick();
    bool ShowsStoredHash() const;
    void EditPasswordMoved();
    void EditPasswordEdited(const QString& text);

    // Each only stores the connection settings.
    void PageControl2Change();
    void ListBoxComClick();
    void EditComDeviceExit();
    void EditTcpAdrExit();
    void EditTcpPortExit();
    void CheckBoxDebugExit();
    void UpDownTimeOutExit();
    void LocalNetInterfaceCBExit();

    // Writes every connection setting that differs from the stored one; saves the file
    // at once when anything but the password was written.
    void ApplyConnectionSettings();

    // form_setup_layout.cpp
    void BuildLayout();
    void BuildConnectionPage();
    void BuildSafetyPage();
    void BuildSkinPage();
    void BuildSerNumPage();
    void FillSkins();
    void SkinSelected();
    // form_setup.cpp
    void FillInterfaces();
    void FillPorts();
    // Selects the device in ListBoxCom, appending it when the system does not list it.
    void SelectDevice(const QString& device);
    QString SelectedDevice() const;
    bool IsTcpSelected() const;

    // Object names as the operator's documentation names them.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetPascal = nullptr;
    QWidget* TabSheetSafety = nullptr;
    QWidget* TabSheetLabel = nullptr;
    QWidget* TabSheetSkin = nullptr;
    QWidget* TabSheetSerNum = nullptr;
    QPushButton* ButtonClose = nullptr;

    QTabWidget* PageControl2 = nullptr;
    QWidget* TabSheet2Com = nullptr;
    QWidget* TabSheet2Tcp = nullptr;
    QListWidget* ListBoxCom = nullptr;
    QLineEdit* EditComDevice = nullptr;
    QLineEdit* EditTcpAdr = nullptr;
    QLineEdit* EditTcpPort = nullptr;
    QSpinBox* UpDownTimeOut = nullptr;
    QCheckBox* CheckBoxDebug = nullptr;
    QComboBox* LocalNetInterfaceCB = nullptr;
    QPushButton* ButtonOpenDir = nullptr;

    QLineEdit* EditPassword = nullptr;
    QCheckBox* CheckBoxPassword = nullptr;
    bool PasswordHashShown = false; // untouched since the dialog filled it with the hash
    int PasswordEditFrom = 0;
    QCheckBox* CheckBoxAutoDisconnect = nullptr;
    QCheckBox* CheckBoxSelfCheckAtStart = nullptr;
    QCheckBox* CheckBoxRunAuto = nullptr;
    QCheckBox* CheckBoxAutoPrint = nullptr;

    QListWidget* sSkinSelector1 = nullptr;

    QLineEdit* EditFIO = nullptr;
    QLineEdit* EditStendNum = nullptr;
    QLineEdit* EditServerUrl = nullptr;
    QLineEdit* EditServerUser = nullptr;
    QLineEdit* EditServerPassword = nullptr;
    QLineEdit* EditServerCaFile = nullptr;

    TSkinManager& Skins;
    bool Closed = false;
};

} // namespace velt
