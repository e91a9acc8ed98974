// Types into a real notes page at a steady 5 keys a second, for the crash
// test (test_notes_crash) to kill with SIGKILL mid-typing.
#include "projectfixture.h"
#include "quietshell.h"
#include "steadyeditor.h"

#include "common/modulecontext.h"
#include "notes/noteeditor.h"
#include "notes/notescontroller.h"
#include "notes/notestore.h"
#include "notes/notesview.h"

#include <QApplication>
#include <QDir>
#include <QTest>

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
    if (!QTest::qWaitFor([&view] { return !view.controller()->isLoading(); }, 10000))
        return 1;
    view.controller()->select(note.id);
    view.editor()->setFocus();
    TestSupport::report("db " +
                        QDir(fixture.host.configFolder()).filePath(QStringLiteral("quillnest.db")).toUtf8());
    TestSupport::report("item " + note.id.toUtf8());
    return TestSupport::editSteadily(200, [&view] { QTest::keyClick(view.editor(), Qt::Key_A); });
}
