#pragma once
#include "reports/BillType.h"
#include "reports/ReportEngine.h"
#include "reports/ReportSource.h"

#include <QComboBox>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QPushButton;
class QShowEvent;
class QTreeWidget;

namespace kv {
class Tdm;
}

namespace kv::ui {

class TfrmReportDesigner;
class TfrmReportPreview;

// The printer box: refilled with the system's printers every time its list opens.
class PrinterComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override;
};

// "报表输出": everything the program prints goes through here. The window lists the
// templates of the report kind, lets the person choose the printer (remembered in the
// setting Printer), and previews, prints directly or opens the template designer. It
// closes itself after a preview or a print.
class TfrmReport : public QDialog {
    Q_OBJECT
public:
    // A bill by its code: header and lines are read from the account set. Returns false
    // when the window could not open (missing template, unreadable bill).
    static bool ShowReport(Tdm& tdm, TBillType billType, const QString& billCode, QWidget* parent = nullptr);
    // A bill from the data sets an entry window holds: ado1 the header, ado2 the lines.
    // Only the twelve bill kinds.
    static bool ShowReport(Tdm& tdm, TBillType billType, const reports::DataSet& ado1, const reports::DataSet& ado2,
                           QWidget* parent = nullptr);
    // A list: the rows a query window shows, its current row and its period.
    static bool ShowReport(Tdm& tdm, TBillType billType, const reports::DataSet& rows, int currentRow,
                           const reports::ReportPeriod& period, QWidget* parent = nullptr);

    TfrmReport(Tdm& tdm, TBillType type, reports::ReportData data, QWidget* parent = nullptr);
    ~TfrmReport() override;

    // The opening check: the kind's template file exists; shows the error otherwise.
    bool checkTemplateOnOpen();
    // The template file of the selected entry.
    QString templatePath() const;

    // The three commands of the window.
    void preview();
    void printDirect();
    void design();

    QTreeWidget* templateList() const { return m_lvReport; }
    PrinterComboBox* printerBox() const { return m_cbbPrinter; }

protected:
    // What the system offers and the dialogs, replaced in tests. availablePrinters may
    // throw std::exception when the printers cannot be listed.
    virtual QStringList availablePrinters();
    // The system's default printer; empty when there is none.
    virtual QString defaultPrinter();
    virtual bool execPrintDialog(QPrinter& printer, int pageCount);
    // printerName: the remembered printer the report goes to without a dialog, or empty
    // when the print dialog set the printer up.
    virtual void sendToPrinter(const reports::PreparedReport& report, QPrinter& printer, const QString& printerName);
    void showEvent(QShowEvent* e) override;
    virtual void execPreview(TfrmReportPreview& preview);
    virtual void execDesigner(TfrmReportDesigner& designer);

private:
    static bool showWindow(TfrmReport& w);
    void refillPrinters();
    void printerChosen(int index);
    // Steps shared by the three commands: the template of the selected entry, loaded.
    std::optional<reports::ReportTemplate> loadSelectedTemplate();

    Tdm& m_tdm;
    TBillType m_type;
    std::shared_ptr<const reports::ReportData> m_data;
    QStringList m_printers;

    QTreeWidget* m_lvReport;
    PrinterComboBox* m_cbbPrinter;
    QPushButton* m_btnPreview;
    QPushButton* m_btnPrint;
    QPushButton* m_btnDesign;
    QPushButton* m_btnClose;
};

} // namespace kv::ui
