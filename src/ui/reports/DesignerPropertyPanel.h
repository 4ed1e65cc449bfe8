#pragma once
#include "reports/TemplateEditor.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace kv::ui {

// The properties of the selected objects (several at once for fonts, alignment, borders
// and format), or of the current band and the report when nothing is selected. Every
// edit goes to the template at once and can be undone.
class DesignerPropertyPanel : public QWidget {
    Q_OBJECT
public:
    explicit DesignerPropertyPanel(reports::TemplateEditor& editor, QWidget* parent = nullptr);

    // Shows the selection as it is now.
    void refresh();
    // Puts the cursor into the text of the selected object.
    void focusText();
    // Inserts an expression at the cursor of the selected object's text.
    void insertIntoText(const QString& s);

signals:
    void changed();

private:
    // Applies f to every selected object of the kinds that have the property.
    void apply(const QString& key, const std::function<void(reports::ReportObject&)>& f);
    void pickColor(bool fill);
    void loadImage();
    QGroupBox* group(const QString& title);

    reports::TemplateEditor& m_editor;
    bool m_updating = false;

    QLabel* m_lblWhat;
    QGroupBox* m_grpGeometry;
    QDoubleSpinBox* m_edtX;
    QDoubleSpinBox* m_edtY;
    QDoubleSpinBox* m_edtW;
    QDoubleSpinBox* m_edtH;
    QGroupBox* m_grpText;
    QPlainTextEdit* m_edtText;
    QGroupBox* m_grpFont;
    QFontComboBox* m_cbbFont;
    QDoubleSpinBox* m_edtSize;
    QToolButton* m_btnBold;
    QToolButton* m_btnItalic;
    QToolButton* m_btnUnderline;
    QComboBox* m_cbbHAlign;
    QComboBox* m_cbbVAlign;
    QCheckBox* m_chkWrap;
    QComboBox* m_cbbFormat;
    QGroupBox* m_grpBorder;
    QCheckBox* m_chkLeft;
    QCheckBox* m_chkTop;
    QCheckBox* m_chkRight;
    QCheckBox* m_chkBottom;
    QDoubleSpinBox* m_edtLineWidth;
    QPushButton* m_btnColor;
    QPushButton* m_btnFill;
    QGroupBox* m_grpBarcode;
    QComboBox* m_cbbBarcode;
    QCheckBox* m_chkShowText;
    QGroupBox* m_grpImage;
    QCheckBox* m_chkKeepAspect;
    QGroupBox* m_grpBand;
    QDoubleSpinBox* m_edtBandHeight;
    QLineEdit* m_edtRows;
    QLabel* m_lblRows;
    QSpinBox* m_edtColumns;
    QDoubleSpinBox* m_edtColumnGap;
    QLabel* m_lblColumns;
    QLabel* m_lblColumnGap;
    QComboBox* m_cbbLabelSheet;
    QLabel* m_lblLabelSheet;
    QGroupBox* m_grpReport;
    QLineEdit* m_edtName;
    QFontComboBox* m_cbbReportFont;
};

} // namespace kv::ui
