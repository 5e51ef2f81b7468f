// Start, run MAIN, stop, exit code.
int main() { return 0; }
