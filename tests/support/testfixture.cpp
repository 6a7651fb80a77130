#include "support/testfixture.h"

#include <QProcessEnvironment>

namespace testfixture {

PgServer pgServer() {
    const auto env = QProcessEnvironment::systemEnvironment();
    PgServer s;
    s.host = env.value("QVL_TEST_PG_HOST", "127.0.0.1");
    s.port = env.value("QVL_TEST_PG_PORT").toInt();
    s.user = env.value("QVL_TEST_PG_USER", "postgres");
    return s;
}

bool pgRequired() { return qEnvironmentVariableIntValue("QVL_TEST_PG_REQUIRED") == 1; }

} // namespace testfixture
