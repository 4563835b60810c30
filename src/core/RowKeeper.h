#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps a list row alive while one of its own functions runs a nested event loop (a
// modal dialog, a notice, a class entry with its classroom): a list rebuilt meanwhile
// would otherwise delete the row under that function. The list retires its rows
// instead of deleting them; a held row is hidden and deleted once its last hold ends.
//
// Works with rows set as item widgets of a view too: the view's own deferred deletion
// of a held row is put off the same way. GUI thread only.
class RowKeeper : public QObject
{
public:
    // A hold for the lifetime of a scope. A hold keeps the row through a list rebuilt
    // under it, not through the deletion of the window around the list (a login
    // elsewhere): then the keeper is gone at the end of the scope, and nothing is
    // released.
    class Hold
    {
    public:
        explicit Hold(RowKeeper *keeper) : m_keeper(keeper) { m_keeper->hold(); }
        ~Hold()
        {
            if (m_keeper)
                m_keeper->release();
        }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        QPointer<RowKeeper> m_keeper;
    };

    // A child of `row`.
    explicit RowKeeper(QWidget *row);

    void hold();
    // The last release of a retired row deletes it once control is back in the event loop.
    void release();
    bool isHeld() const { return m_holds > 0; }
    bool isRetired() const { return m_isRetired; }

    // The list drops `row`: deleted now when it is not held (or has no keeper); else it
    // is hidden, taken out of its parent into `keeper` and deleted after its last hold.
    static void retire(QWidget *row, QWidget *keeper);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_row;
    int m_holds = 0;
    bool m_isRetired = false;
};
