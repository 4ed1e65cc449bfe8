#pragma once
#include "reports/ReportTemplate.h"

#include <QByteArray>

namespace kv::reports {

// Report templates are XML files with the extension ".kvr" that a person can read and
// edit:
//
//   <report version="1" name="采购进货">
//     <page paper="241×140" width="241" height="140" margin-left="8" .../>
//     <band type="title" height="14">
//       <text x="0" y="0" w="225" h="8" size="16" bold="true" align="center">[CompanyName]</text>
//     </band>
//     ...
//   </report>
//
// Reading checks every element, attribute and value and throws ReportError naming the
// file and line; writing is canonical (fixed attribute order, defaults left out) so that
// load → save gives the same bytes.

inline const QString kTemplateExtension = QStringLiteral(".kvr");

// sourceName names the template in messages (usually the file name).
ReportTemplate parseTemplate(const QByteArray& xml, const QString& sourceName);
ReportTemplate loadTemplate(const QString& path);

QByteArray serializeTemplate(const ReportTemplate& tpl);
// Writes the file atomically; the previous file, if any, is kept as path + ".bak".
void saveTemplate(const ReportTemplate& tpl, const QString& path);

// Text of a length for the file: at most two decimals, no trailing zeros.
QString mmText(double v);

} // namespace kv::reports
