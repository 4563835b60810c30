#pragma once

#include <QDialog>

// The message centre: the user's notices, asked for page by page.
class DialogNewsCenter : public QDialog
{
    Q_OBJECT
public:
    explicit DialogNewsCenter(QWidget *parent = nullptr);

    bool needsReload() const { return m_bNeedsReload; }
    // Drops the rows, asks for page 1 with that many rows a page.
    void reload(int rowsPerPage);
    int reloads() const { return m_nReloads; }

signals:
    void signal_FriendAdd(int FriendId);

public slots:
    void slot_SelfLogin();

private:
    bool m_bNeedsReload = true;
    int m_nReloads = 0;
};
