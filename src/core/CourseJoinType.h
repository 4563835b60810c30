#pragma once

// How a member belongs to a course, the platform's `cjuType` codes.
namespace CourseJoinType {
constexpr int Student = 1;
constexpr int Teacher = 3;
constexpr int Assistant = 4;
}
