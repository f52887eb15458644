#pragma once
// Every test source sees this first (the tests' precompiled header holds it,
// or it is included on the command line): a test's main becomes a function
// of its own file, registered under the file's name, so that the tests of a
// folder link into one program that runs the test its first argument names
// (testdriver.h).
#include <QtTest>

struct QuilboTestRegistration {
  QuilboTestRegistration(const char *file, int (*main)(int, char **));
};

// The main of a test that makes its own application:
//   QUILBO_TEST_MAIN(argc, argv) { QApplication app(argc, argv); ... }
// Its names are numbered: the files of a unity batch share one unit.
#define QUILBO_TEST_MAIN(argc, argv) \
  QUILBO_TEST_MAIN_AS(QUILBO_TEST_JOIN(quilboTestMain, __COUNTER__), argc, argv)
#define QUILBO_TEST_MAIN_AS(function, argc, argv)        \
  static int function(int argc, char **argv);            \
  static const QuilboTestRegistration QUILBO_TEST_JOIN(  \
      function, Registration)(__FILE__, function);       \
  static int function(int argc, char **argv)
#define QUILBO_TEST_JOIN(a, b) QUILBO_TEST_JOIN_(a, b)
#define QUILBO_TEST_JOIN_(a, b) a##b

// A test's application object. Qt's platform plug-in makes its screens, and
// the objects around them, while the application is constructed and keeps
// them until the process ends. Made with the leak check paused, they are not
// found at exit: a test that leaves nothing then costs the check no symbols,
// where matching Qt's leftovers against the suppressions read the symbols of
// every loaded library, a fifth of a small GUI test's time. Only what Qt's
// constructor allocates is left out; the test's own allocations are checked.
// The pause is the sanitized tree's leak checker's, for the calling thread;
// other trees have none (testdriver.cpp).
void quilboPauseLeakCheck();
void quilboResumeLeakCheck();
struct QuilboLeakCheckPause {
  QuilboLeakCheckPause() { quilboPauseLeakCheck(); }
};
template <class Application>
class QuilboTestApplication : private QuilboLeakCheckPause, public Application {
public:
  QuilboTestApplication(int &argc, char **argv) : Application(argc, argv) {
    quilboResumeLeakCheck();
  }
};

// Qt Test's own mains, as functions of the file.
#if defined(QT_WIDGETS_LIB)
#define QUILBO_TEST_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#define QUILBO_TEST_APPLICATION QGuiApplication
#else
#define QUILBO_TEST_APPLICATION QCoreApplication
#endif
#undef QTEST_MAIN
#define QTEST_MAIN(TestObject)                                                    \
  QUILBO_TEST_MAIN(argc, argv) {                                                  \
    TESTLIB_SELFCOVERAGE_START(#TestObject)                                       \
    QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();            \
    QuilboTestApplication<QUILBO_TEST_APPLICATION> app(argc, argv);               \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                      \
    TestObject tc;                                                                \
    QTEST_SET_MAIN_SOURCE_PATH                                                    \
    return QTest::qExec(&tc, argc, argv);                                         \
  }

#undef QTEST_GUILESS_MAIN
#define QTEST_GUILESS_MAIN(TestObject)                                       \
  QUILBO_TEST_MAIN(argc, argv) {                                             \
    TESTLIB_SELFCOVERAGE_START(#TestObject)                                  \
    QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();       \
    QCoreApplication app(argc, argv);                                        \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                 \
    TestObject tc;                                                           \
    QTEST_SET_MAIN_SOURCE_PATH                                               \
    return QTest::qExec(&tc, argc, argv);                                    \
  }

#undef QTEST_APPLESS_MAIN
#define QTEST_APPLESS_MAIN(TestObject)         \
  QUILBO_TEST_MAIN(argc, argv) {               \
    TESTLIB_SELFCOVERAGE_START(TestObject)     \
    TestObject tc;                             \
    QTEST_SET_MAIN_SOURCE_PATH                 \
    return QTest::qExec(&tc, argc, argv);      \
  }
