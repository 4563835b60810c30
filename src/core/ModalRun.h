#pragma once

#include <QPointer>

class QDialog;
class QObject;

// Modal runs inside slots. A login elsewhere closes the home window, and the home window
// is deleted with everything in it from inside the innermost event loop: the widget whose
// slot runs a dialog can be gone when exec() returns. So every modal run of the client
// goes through here:
//
//     const ModalRun run(this);                  // the object whose code runs the modal
//     const int result = run.exec(dialog);       // ended on a login elsewhere
//     if (run.isOwnerGone())
//         return;                                // nothing of `this` may be touched
//
// exec() ends the dialog on signal_SelfLogin, so no run outlives the login; the notices
// and questions of ReplyNotice run through it too, and a slot that shows one guards itself
// with a ModalRun the same way. A window that ends on its own (a classroom that leaves)
// ends the runs it owns, and every run above them, with endRunsOf(). A dialog run here is a local without a parent, or a child
// of an object that outlives the run: a parent deleted under the run would delete it.
// GUI thread only.
class ModalRun
{
public:
    // `owner`: the object that the code after the run touches.
    explicit ModalRun(const QObject *owner) : m_owner(owner) {}

    // Runs `dialog` modally and returns exec()'s result. A login elsewhere first calls
    // the dialog's own slot_SelfLogin() when it has that slot (a picker ends its outside
    // program, a card closes what it opened), then ends the dialog as rejected, also
    // when the dialog itself would refuse to close (an edit being saved).
    int exec(QDialog &dialog) const { return run(dialog, m_owner); }
    bool isOwnerGone() const { return !m_owner; }

    // The same run for code with no object of its own to guard.
    static int run(QDialog &dialog);

    // Ends, as a login elsewhere does, every run owned by `scope` and every run above
    // the lowest of them; when `scope` is itself a dialog that runs here, every run above
    // its own (that one is the caller's to end). Runs nest, so none of them could return
    // before those above it have.
    static void endRunsOf(const QObject *scope);

private:
    static int run(QDialog &dialog, const QObject *owner);

    QPointer<const QObject> m_owner;
};
