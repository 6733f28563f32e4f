// For a test program that needs something a plain build machine may lack (the
// fonts the pages use): the checks that depend on it are left out, everything
// else runs, and the program ends with the suite's skip status, which CTest
// reports as skipped, unless a check failed. Under ./run-tests
// (VOXTRA_NO_SKIP=1) everything has been installed, so nothing is left out
// and a missing font fails its check.
#pragma once

#include <QApplication>
#include <QTest>

namespace needs {

// Whether Liberation Sans, Inter and Lato, which stand in for the pages'
// Arial, Arial Black and MS Sans Serif, are installed. When one is not, notes
// its package and returns false, and the caller leaves its check out.
bool pageFonts();

// Notes something else this machine lacks, named for the skip message, and
// returns whether the checks that need it run all the same (they do under
// ./run-tests, where a lack is a failure).
bool lacks(const QString &what);

// The program's exit status from Qt Test's result: the failures when there
// are any, else the skip status when something was missing.
int exitStatus(int qtestResult);

} // namespace needs

// QTEST_MAIN, ending with needs::exitStatus.
#define VOXTRA_TEST_MAIN(TestObject)                                                               \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        int result = 0;                                                                            \
        {                                                                                          \
            QApplication app(argc, argv);                                                          \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                               \
            TestObject tc;                                                                         \
            QTEST_SET_MAIN_SOURCE_PATH                                                             \
            result = QTest::qExec(&tc, argc, argv);                                                \
        }                                                                                          \
        return needs::exitStatus(result);                                                          \
    }
