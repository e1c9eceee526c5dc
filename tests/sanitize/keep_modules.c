/* Linked into every program of the sanitizer build: shared libraries are never
 * unloaded. The OpenGL driver is opened and closed at run time, and a block it
 * leaked would otherwise be reported from an "unknown module", which no
 * suppression can name. The driver is never opened twice, so keeping it costs
 * nothing. */
int dlclose(void* handle) {
  (void)handle;
  return 0;
}
