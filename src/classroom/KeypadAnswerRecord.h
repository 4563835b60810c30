#pragma once

#include "classroom_tools/AnswerEntry.h"

// A keypad answer that a classroom with a station passed on to the room for a question
// another member put; the classroom saves these itself when the question ends.
using KeypadAnswerRecord = AnswerEntry;
