#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A multipart/form-data body split into its parts. A part's headers are read for its
// form name, file name and content type; its bytes are kept as they came.
class MultipartForm
{
public:
    struct Part
    {
        QString name;
        QString fileName;  // as the sender wrote it, folders included
        QByteArray contentType;
        QByteArray bytes;
    };

    // The boundary parameter of a multipart/form-data Content-Type; empty when the type
    // is another or names no boundary.
    static QByteArray boundaryOf(const QByteArray &contentType);

    // The parts of the body, in order. False when the body does not follow the
    // boundary's framing; `parts` then holds what came before the fault.
    static bool parse(const QByteArray &body, const QByteArray &boundary, QList<Part> &parts);

private:
    static bool parsePart(const QByteArray &rawPart, Part &part);
    static QString headerParameter(const QByteArray &headerValue, const QByteArray &name);
};
