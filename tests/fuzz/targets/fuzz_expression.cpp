// The expressions inside a template's texts: any text parses or is refused with a message;
// what parses binds and evaluates against an empty bill or is refused the same way.
#include "FuzzSupport.h"
#include "reports/DataSet.h"
#include "reports/Expression.h"
#include "reports/ReportError.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kv::reports;
    try {
        Expression e = Expression::parse(QString::fromUtf8(bytesOf(data, size)));
        ExprEnv env;
        env.variables.insert(QStringLiteral("companyname"), QStringLiteral("公司"));
        env.variables.insert(QStringLiteral("sumrow"), 5);
        e.bind(env);
        (void)e.evaluate(env);
    } catch (const ReportError&) {
    } catch (const std::range_error&) {
    }
    return 0;
}
