#pragma once

#include <QLabel>
#include <QPixmap>

class DownloadZt;
class StoredPicture;

// A label showing a picture held on a server, scaled to the label: a chat picture of the
// file server (kept under "chats/") or a picture of the upload server addressed by its
// path (kept under "images", and in the data centre's picture cache for the run). A
// picture that fails to come leaves the label as it was.
class NetworkImageLabel : public QLabel
{
    Q_OBJECT
public:
    explicit NetworkImageLabel(QWidget *parent = nullptr);

    // Shows the picture stretched to the label; a picture of the label's size as it is.
    virtual void setImage(QPixmap picture);

    void loadChatImage(int roomId, int senderId, const QString &fileName);
    void setImageUrl(const QString &path);

public slots:
    void slot_GetImage(QPixmap picture, void *userData);
    void slot_dz_DownloadComplete(DownloadZt *transfer, bool ok);

private:
    QString m_serverPath;   // of the last setImageUrl that looked past the picture cache
    StoredPicture *m_stored = nullptr;   // child, made on first use
};
