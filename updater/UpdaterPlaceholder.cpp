// The updater's classes arrive with the updater itself.
