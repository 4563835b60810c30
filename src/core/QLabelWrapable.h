#pragma once

#include <QLabel>

// A chat-row label that breaks a long text into lines of a given width by inserting
// line feeds, so the row can size itself to the text.
class QLabelWrapable : public QLabel
{
    Q_OBJECT
public:
    explicit QLabelWrapable(QWidget *parent = nullptr);

    // A line ends after the character that makes it reach width minus two "中"; that
    // margin covers the one character a line may run over.
    void setWrapText(const QString &text, int width);

private:
    QString m_wrappedText;
    int m_wrapWidth = 0;
    int m_wideCharWidth = 0;   // width of "中"
};
