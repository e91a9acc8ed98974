// Types into a real notes page at a steady 5 keys a second, for the crash
// test (test_notes_crash) to kill with SIGKILL mid-typing. Prints the
// database file and the note first, then "typed N" after every key.
#include "projectfixture.h"
#include "quietshell.h"

#include "common/modulecontext.h"
#include "notes/noteeditor.h"
#include "notes/notescontroller.h"
#include "notes/notestore.h"
#include "notes/notesview.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kKeyIntervalMs = 200;

void say(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProjectFixture fixture;
    const Notes::Note note = TestSupport::await(
        Notes::NoteStore(fixture.db()).createNote(fixture.userId, QStringLiteral("Typed"), QString()));
    TestSupport::NullNavigator navigator;
    TestSupport::NullToasts toasts;
    Notes::NotesView view(
        Common::ModuleContext{fixture.db(), fixture.host.bridge(), fixture.userId, toasts, navigator});
    view.resize(1000, 700);
    view.show();
    QTest::qWaitFor([&view] { return !view.controller()->isLoading(); }, 10000);
    view.controller()->select(note.id);
    view.editor()->setFocus();
    say("db " + QDir(fixture.host.configFolder()).filePath(QStringLiteral("quillnest.db")).toUtf8());
    say("note " + note.id.toUtf8());

    int typed = 0;
    QTimer keys;
    keys.setInterval(kKeyIntervalMs);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        QTest::keyClick(view.editor(), Qt::Key_A);
        say("typed " + QByteArray::number(++typed));
    });
    keys.start();
    return app.exec();
}
