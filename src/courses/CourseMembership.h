#pragma once

struct CourseInfo;

// What the client does once the user is in a course it was not in before: the course
// goes into DataCenter's cache and its chat room is joined.
namespace CourseMembership {

// Joins the chat room of course ciId (room id = course id) on the login's message server.
void joinRoom(int ciId);
// A course bought or joined from a search: cached and its room joined.
void enter(const CourseInfo &course);

} // namespace CourseMembership
