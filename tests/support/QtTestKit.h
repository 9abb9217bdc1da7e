#pragma once

// Helpers of the tests that run forms on the Qt backend. Header-only: only the test folders
// that link Qt include it.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>

// The application object of the test binary (its platform comes from QT_QPA_PLATFORM).
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "intake-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// <build>/test-artifacts/<file>; the test binary lives in <build>/tests.
inline QString ArtifactPath(const QString& file) {
    QDir build = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    build.cdUp();
    build.cdUp();
    build.mkpath(QFileInfo(QStringLiteral("test-artifacts/") + file).path());
    return build.filePath(QStringLiteral("test-artifacts/") + file);
}

// The widget the Qt backend made for the control `id`.
template <class T> T* Widget(QWidget* window, int32_t id) {
    return window->findChild<T*>(QStringLiteral("ctl%1").arg(id));
}

inline QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
    }
    return items;
}

// Runs `steps` inside the event loop of the modal run that is about to start.
inline void WhenOpen(std::function<void()> steps) {
    QTimer::singleShot(0, std::move(steps));
}

// This test binary run again under xvfb-run on the xcb platform, with only the (disabled) test
// `test` selected: a real window drawn by an X server. `skip` is set, with the reason, when
// there is no xvfb-run or no display could be had; `finished` is false when it did not end in
// time (it is then killed).
struct CXvfbRun {
    QString skip;
    bool finished = false;
    int exitCode = -1;
    QByteArray log;
};

inline CXvfbRun RunUnderXvfb(const QString& test, int timeoutMs,
                             const QProcessEnvironment& extra = {}) {
    CXvfbRun run;
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) {
        run.skip = QStringLiteral("xvfb-run is not installed");
        return run;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(extra);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("xvfb-run"),
                {QStringLiteral("-a"), QStringLiteral("-s"),
                 QStringLiteral("-screen 0 1280x1024x24"),
                 QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                 QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=") + test});
    if (!child.waitForStarted(10000)) {
        run.skip = QStringLiteral("xvfb-run did not start");
        return run;
    }
    run.finished = child.waitForFinished(timeoutMs);
    if (!run.finished) {
        child.kill();
        child.waitForFinished();
    }
    run.log = child.readAll();
    if (run.log.contains("cannot open display") ||
        run.log.contains("could not connect to display")) {
        run.skip = QStringLiteral("no X display could be had: ") + QString::fromLocal8Bit(run.log);
    }
    run.exitCode = child.exitCode();
    return run;
}
