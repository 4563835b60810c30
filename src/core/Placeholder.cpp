// Shared helpers of the client start here.
