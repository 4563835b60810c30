#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// One request as the fake platform recorded it, for a test's assertions.
//
// API requests ("/<path word>/sys/execute"): the path word, the form's service and
// method, the decoded `params` object and whether its `sign` matched.
// Uploads ("/uds/upload"): path word "uds", service "upload", method "POST"; params
// hold "filename" (the part's file name as sent), "contentType" and "storedPath".
// Stored-file downloads ("/uds/upload<path>"): "uds", "upload", "GET"; params hold
// "path".
struct FakeRequest
{
    QString pathWord;
    QString service;
    QString method;
    QJsonObject params;
    bool isSignValid = false;
    QByteArray contentType;  // of the HTTP request
    QByteArray rawBody;      // as received, before any decoding
};
