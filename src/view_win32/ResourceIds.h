#pragma once

// Resource identifiers, shared by the resource script and the code. The program icon is the
// lowest-numbered icon group, so the shell shows it for the .exe.
#define SW_IDI_PROGRAM 1
#define SW_IDB_NETSCAPE 201
#define SW_IDB_IE 202
