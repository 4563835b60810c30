#include "movie_deck.h"
