// Placeholder so the library has an object file until the real sources land.
void corvfoundPlaceholder() {}
