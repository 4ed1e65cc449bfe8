#pragma once
#include "reports/ReportEngine.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace kv::ui {

class ReportPageView;

// The print preview ("打印预览"): moves through the pages, zooms, sets up the page,
// prints, and exports to PDF, pictures, Excel, CSV and HTML.
class TfrmReportPreview : public QDialog {
    Q_OBJECT
public:
    // Throws reports::ReportError when the template does not fit the data.
    TfrmReportPreview(reports::ReportTemplate tpl, std::shared_ptr<const reports::ReportData> data, QWidget* parent = nullptr);
    ~TfrmReportPreview() override;

    int currentPage() const { return m_page; }
    int pageCount() const;
    const reports::PreparedReport& report() const { return *m_report; }
    void showPage(int index);
    // 1 = real size; fits the width (−1) or the whole page (−2).
    void setZoom(double zoom);
    double zoom() const;

    // Commands, also reachable from the tool bar.
    void pageSetup();
    void print();
    void exportPdf();
    void exportPicture();
    void exportXlsx();
    void exportCsv();
    void exportHtml();

protected:
    // The dialogs, replaced in tests.
    virtual bool execPrintDialog(QPrinter& printer);
    virtual bool execPageSetup(reports::PageSetup& page);
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    void updateControls();
    void zoomStep(int direction);
    // Asks for a file through the prompter, proposing proposedName() in the folder of the
    // last export; empty when cancelled.
    QString askFile(const QString& title, const QString& suffix, const QString& filter);
    // The file name an export proposes, without folder and extension.
    QString proposedName() const;
    // Tells where an export was written.
    static void exported(const QString& file);
    // Runs an output step; an error is shown and false returned.
    template <typename F>
    bool run(F f);

    reports::ReportTemplate m_tpl;
    std::shared_ptr<const reports::ReportData> m_data;
    std::unique_ptr<reports::PreparedReport> m_report;
    int m_page = 0;
    double m_zoomSetting = 1.0; // as chosen: a factor, −1 or −2

    ReportPageView* m_view;
    QScrollArea* m_scroll;
    QSpinBox* m_edtPage;
    QLabel* m_lblPages;
    QComboBox* m_cbbZoom;
    QToolButton* m_btnFirst;
    QToolButton* m_btnPrior;
    QToolButton* m_btnNext;
    QToolButton* m_btnLast;
};

} // namespace kv::ui
