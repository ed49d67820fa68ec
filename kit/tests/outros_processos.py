#!/usr/bin/env python3
"""Another program of the user a check runs as, the way a desktop is one:

    outros_processos.py <threads> [<user, where this is root>]

starts that many threads, holds them a second, ends them, and again, until
its standard output closes (the check that reads it as its input ended).
Outside a sandbox, each case's limit of processes is counted over the whole
user, so these threads come and go inside the count of every case."""

import os
import sys
import threading
import time


def main():
    threads = int(sys.argv[1])
    if len(sys.argv) > 2 and os.geteuid() == 0:
        import pwd
        entry = pwd.getpwnam(sys.argv[2])
        os.setgroups([])
        os.setgid(entry.pw_gid)
        os.setuid(entry.pw_uid)
    started = time.monotonic()
    # Ten minutes at most, should the output never close.
    while time.monotonic() - started < 600:
        crowd = [threading.Thread(target=time.sleep, args=(1,)) for _ in range(threads)]
        for thread in crowd:
            thread.start()
        for thread in crowd:
            thread.join()
        try:
            os.write(1, b".")
        except OSError:
            return
        time.sleep(0.3)


if __name__ == "__main__":
    main()
