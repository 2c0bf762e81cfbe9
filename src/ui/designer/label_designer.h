#pragma once

// ui/designer: the label templates' designer, its canvas, property panel and preview,
// the templates page and the barcode form.

#include "labels/label_edit_history.h"
#include "labels/label_template.h"

#include <QDialog>
#include <QString>

class QAction;
class QComboBox;
class QScrollArea;
class QToolBar;

namespace velt {

class TLabelDesignCanvas;
class TLabelPropertyPanel;

// The label designer: edits a copy of a template and saves it into the template's file.
class TFormLabelDesigner : public QDialog {
    Q_OBJECT
public:
    TFormLabelDesigner(QWidget* owner, const QString& path, const LabelTemplate& label);

    const LabelTemplate& Template() const { return Label; }
    bool Modified() const { return IsModified; }

    bool Save();
    void Undo();
    void Redo();
    void AddObject(LabelObjectKind kind);
    void AddPicture();
    void DeleteSelected();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void BeforeEdit(const QString& key);
    void AfterEdit();
    // Shows a template that replaced the edited one (undo, redo).
    void TemplateReplaced();
    void AddObjectAt(LabelObject object);
    void UpdateActions();

    QToolBar* ToolBar;
    QComboBox* ComboZoom;
    QAction* ActionUndo;
    QAction* ActionRedo;
    QAction* ActionDelete;
    TLabelDesignCanvas* Canvas;
    TLabelPropertyPanel* Properties;

    QString Path;
    LabelTemplate Label;
    LabelEditHistory History;
    QString LastEditKey;
    bool IsModified = false;
};

} // namespace velt
