// Sanitizer settings of the fuzz targets that read JSON through Qt.
//
// Qt's own JSON parser leaks the first value of a key that comes twice in one object
// when that value is an object or an array; that leak is the toolkit's and must not end
// the run. Only what the parser allocates inside its own call is let go: a leak of ours
// (a string, a container or an object we keep) is allocated by our code and still fails.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:QJsonDocument::fromJson";
}

// Qt is built without frame pointers, so the quick unwinding of each allocation stops
// inside Qt and never reaches the parser's function named above.
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
