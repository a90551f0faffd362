// A call Windows XP lacks, for the import check to refuse.
#include <windows.h>

int main() { return GetTickCount64() == 0 ? 1 : 0; }
