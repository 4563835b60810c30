#pragma once

// Public interface of the lesson recording library. Filled in with the library.
