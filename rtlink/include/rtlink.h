#pragma once

// Public interface of the real-time media library. Filled in with the library.
