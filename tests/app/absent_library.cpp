// Linked into the unloadable platform plugin and kept where the dynamic
// loader does not look.
void AbsentLibraryFunction() {}
