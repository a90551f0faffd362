/* The racing process of the Windows race tests, run on the host (Wine's start /unix): it makes a
 * host symbolic link LINK to TARGET and, while the file GO exists in CONTROL, exchanges ENTRY and
 * LINK (renameat2 RENAME_EXCHANGE) in a loop, PAUSE_US microseconds apart (0: a tight loop). When
 * GO goes, ENTRY is given back its own entry, the link is removed (only when LINK is still a
 * link) and the file IDLE is made; QUIT ends it. When the program has put a file of its own in
 * the link's place (a rename onto ENTRY while the link stood there), the exchanges that followed
 * are undone too: ENTRY is left holding the program's file, not the one that was there at the
 * start. It also ends once nobody has asked anything of it for ten minutes, so that a test that
 * died leaves no racer behind.
 *
 * usage: racer ENTRY LINK TARGET CONTROL [PAUSE_US]
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

static int exchange(const char *a, const char *b) {
  return (int)syscall(SYS_renameat2, AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}

static int is_link(const char *path) {
  struct stat st;
  return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

static int exists(const char *path) { return access(path, F_OK) == 0; }

static ino_t inode_of(const char *path) {
  struct stat st;
  return lstat(path, &st) == 0 ? st.st_ino : 0;
}

/* IDLE says how many exchanges the last race made. */
static void touch(const char *path, unsigned long exchanges) {
  FILE *f = fopen(path, "w");
  if (f != NULL) {
    fprintf(f, "%lu\n", exchanges);
    fclose(f);
  }
}

static void wait_ms(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

int main(int argc, char **argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s ENTRY LINK TARGET CONTROL [PAUSE_US]\n", argv[0]);
    return 2;
  }
  const char *entry = argv[1], *link = argv[2], *target = argv[3], *control = argv[4];
  const long pause = argc > 5 ? atol(argv[5]) : 0;
  char go[4096], idle[4096], quit[4096];
  snprintf(go, sizeof go, "%s/GO", control);
  snprintf(idle, sizeof idle, "%s/IDLE", control);
  snprintf(quit, sizeof quit, "%s/QUIT", control);
  long idle_ms = 0;
  for (;;) {
    if (exists(quit) || !exists(control) || idle_ms > 600000) break;
    if (!exists(go)) {
      wait_ms(1);
      ++idle_ms;
      continue;
    }
    idle_ms = 0;
    unlink(idle);
    if (!exists(link) && !is_link(link) && symlink(target, link) != 0) {
      perror("symlink");
      return 1;
    }
    unsigned long n = 0, done = 0;
    const ino_t original = inode_of(entry);
    time_t started = time(NULL);
    for (;;) {
      if (exchange(entry, link) == 0) ++done;
      if (pause > 0) {
        struct timespec t = {pause / 1000000, (pause % 1000000) * 1000L};
        nanosleep(&t, NULL);
      }
      if ((++n & 63) == 0 && (!exists(go) || time(NULL) - started > 300)) break;
    }
    if (is_link(entry)) exchange(entry, link);
    if (!is_link(link) && exists(link) && inode_of(entry) == original) exchange(entry, link);
    if (is_link(link)) unlink(link);
    touch(idle, done);
    while (exists(go) && !exists(quit) && exists(control)) wait_ms(1);
  }
  if (is_link(entry)) exchange(entry, link);
  if (is_link(link)) unlink(link);
  return 0;
}
