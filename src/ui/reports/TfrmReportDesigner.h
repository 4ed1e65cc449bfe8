#pragma once
#include "reports/ReportEngine.h"
#include "reports/TemplateEditor.h"

#include <QDialog>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolBar;

namespace kv::ui {

class DesignerCanvas;
class DesignerFieldList;
class DesignerPropertyPanel;

// "设计单据": the template designer. A shop fits its printed bills to its own paper
// here: objects are placed on the bands with the mouse or the arrow keys, fields dragged
// in from the data sets, properties set in the panel, the result previewed with the real
// data. Saving keeps the previous file as ".bak"; closing with unsaved changes asks.
class TfrmReportDesigner : public QDialog {
    Q_OBJECT
public:
    TfrmReportDesigner(QString path, reports::ReportTemplate tpl, std::shared_ptr<const reports::ReportData> data,
                       QWidget* parent = nullptr);
    ~TfrmReportDesigner() override;

    reports::TemplateEditor& editor() { return m_editor; }
    DesignerCanvas* canvas() const { return m_canvas; }
    DesignerPropertyPanel* propertyPanel() const { return m_panel; }
    const QString& path() const { return m_path; }

    // Writes the template; false (after telling the person) when it cannot.
    bool save();
    void previewReport();
    void pageSetup();
    void addBand(reports::BandType type);
    void removeCurrentBand();
    // Closes, asking first about unsaved changes.
    void reject() override;

protected:
    // Replaced in tests.
    virtual void execPreview(const reports::ReportTemplate& tpl);
    virtual bool execPageSetup(reports::PageSetup& page);
    void showEvent(QShowEvent* e) override;

private:
    void buildToolBar(QToolBar* bar);
    void updateState();
    // A factor, or −1 for the page's width.
    void applyZoom(double zoom);
    bool confirmClose();

    QString m_path;
    reports::TemplateEditor m_editor;
    std::shared_ptr<const reports::ReportData> m_data;
    DesignerCanvas* m_canvas;
    DesignerPropertyPanel* m_panel;
    DesignerFieldList* m_fields;
    QScrollArea* m_scroll;
    QLabel* m_lblStatus;
    QComboBox* m_cbbZoom;
    QAction* m_actUndo;
    QAction* m_actRedo;
    QAction* m_actSave;
    QList<QAction*> m_toolActions;
    bool m_closing = false;
};

} // namespace kv::ui
