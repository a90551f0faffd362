// Nothing but a program: linked without one of the mitigations, for the check to refuse.
int main() { return 0; }
