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

    QLabel* lblWhat;
    QGroupBox* grpGeometry;
    QDoubleSpinBox* edtX;
    QDoubleSpinBox* edtY;
    QDoubleSpinBox* edtW;
    QDoubleSpinBox* edtH;
    QGroupBox* grpText;
    QPlainTextEdit* edtText;
    QGroupBox* grpFont;
    QFontComboBox* cbbFont;
    QDoubleSpinBox* edtSize;
    QToolButton* btnBold;
    QToolButton* btnItalic;
    QToolButton* btnUnderline;
    QComboBox* cbbHAlign;
    QComboBox* cbbVAlign;
    QCheckBox* chkWrap;
    QComboBox* cbbFormat;
    QGroupBox* grpBorder;
    QCheckBox* chkLeft;
    QCheckBox* chkTop;
    QCheckBox* chkRight;
    QCheckBox* chkBottom;
    QDoubleSpinBox* edtLineWidth;
    QPushButton* btnColor;
    QPushButton* btnFill;
    QGroupBox* grpBarcode;
    QComboBox* cbbBarcode;
    QCheckBox* chkShowText;
    QGroupBox* grpImage;
    QCheckBox* chkKeepAspect;
    QGroupBox* grpBand;
    QDoubleSpinBox* edtBandHeight;
    QLineEdit* edtRows;
    QLabel* lblRows;
    QSpinBox* edtColumns;
    QDoubleSpinBox* edtColumnGap;
    QLabel* lblColumns;
    QLabel* lblColumnGap;
    QComboBox* cbbLabelSheet;
    QLabel* lblLabelSheet;
    QGroupBox* grpReport;
    QLineEdit* edtName;
    QFontComboBox* cbbReportFont;
};

} // namespace kv::ui
