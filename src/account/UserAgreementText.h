#pragma once

#include <QString>

// The platform's user service agreement as the agreement window shows it: paragraphs
// separated by blank lines, ten numbered sections.
QString UserAgreementText();
