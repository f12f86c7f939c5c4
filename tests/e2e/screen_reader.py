# SPDX-License-Identifier: MIT
"""A screen reader in a private X session (xsession.py), all from Debian's packages and all
ended by process id with the session: the accessibility bus, toolkit accessibility switched
on in the session's own settings, speech-dispatcher with espeak-ng speaking into libao's null
driver and logging every text it is given, and Orca in a PID namespace of its own. What Orca said is read from
speech-dispatcher's log ("Incoming text: |...|")."""
import os
import re
import subprocess
import time

INCOMING = re.compile(rb"Incoming text: \|(.*?)\|", re.S)


def own_pid_namespace():
    """The command prefix that runs a program as the first process of a PID namespace of its
    own (as another user, in a user namespace mapped to that user), killed when unshare ends."""
    space = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"]
    if os.geteuid() != 0:
        space[1:1] = ["--user", f"--map-user={os.getuid()}", f"--map-group={os.getgid()}"]
    return space


class ScreenReader:
    def __init__(self, session):
        self.x = session
        home = session.env["HOME"]
        for name in ("NO_AT_BRIDGE", "QT_ACCESSIBILITY"):
            session.env.pop(name, None)
        session.procs.append(session.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]))
        session.run(["gsettings", "set", "org.gnome.desktop.interface", "toolkit-accessibility", "true"])
        config = os.path.join(home, "speechd")
        self.log_dir = os.path.join(home, "speechd-log")
        self.read_to, self.pending, self.texts = 0, b"", []
        os.makedirs(os.path.join(config, "modules"))
        os.makedirs(self.log_dir)
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write(f'LogLevel 5\nLogDir "{self.log_dir}"\nAudioOutputMethod "libao"\n'
                    'DefaultModule espeak-ng\nAddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                    'DefaultLanguage "ja"\n')
        open(os.path.join(config, "modules", "espeak-ng.conf"), "w").close()
        with open(os.path.join(home, ".libao"), "w") as f:
            f.write("default_driver=null\n")
        socket = os.path.join(home, "speechd.sock")
        session.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        speechd = session.start(["speech-dispatcher", "--run-single", "--timeout", "0", "--log-level", "5",
                                 "--log-dir", self.log_dir, "--config-dir", config,
                                 "--socket-path", socket, "--communication-method", "unix_socket"],
                                start_new_session=True)
        session.groups.append(speechd.pid)  # its speech modules go with it
        session.wait_for(lambda: os.path.exists(socket), "speech-dispatcher")
        # Orca ends itself when a call to an application takes longer than ten seconds, which
        # a loaded test machine can take; its own customization file turns that check off.
        orca_dir = os.path.join(session.env["XDG_DATA_HOME"], "orca")
        os.makedirs(orca_dir)
        with open(os.path.join(orca_dir, "orca-customizations.py"), "w") as f:
            f.write("import orca.settings\norca.settings.timeoutTime = 0\n")
        self.debug = os.path.join(home, "orca-debug.txt")
        # Orca's launcher refuses to start beside another Orca of the same user, and its replace
        # option would kill that one: a blind developer's own screen reader, or another run's.
        # In a PID namespace of its own it sees no other process; it ends with the namespace.
        self.orca = session.start(own_pid_namespace() + ["orca", "--debug-file", self.debug])
        try:
            session.wait_for(lambda: "Screen reader on" in " ".join(self.said()), "Orca to start", 60)
        except TimeoutError as e:
            raise TimeoutError(f"{e}: {session.log_of(self.orca)}") from None

    def said(self, since=0):
        """Every text Orca has had spoken, as it was given, without speech markup. The log grows
        by megabytes a minute at this level, so only what was added since the last call is read."""
        log = os.path.join(self.log_dir, "speech-dispatcher.log")
        if os.path.exists(log):
            with open(log, "rb") as f:
                f.seek(self.read_to)
                chunk = f.read()
            self.read_to += len(chunk)
            pending = self.pending + chunk
            end = 0
            for m in INCOMING.finditer(pending):
                text = m.group(1).decode("utf-8", errors="replace")
                self.texts.append(re.sub(r"<[^>]+>", "", text).strip())
                end = m.end()
            rest = pending[end:]
            start = rest.rfind(b"Incoming text: |")  # a text not yet written whole
            self.pending = rest[start:] if start >= 0 else rest[-len(b"Incoming text: |"):]
        return self.texts[since:]

    def mark(self):
        return len(self.said())

    def wait_said(self, since, text, timeout=15):
        """The texts said since the mark, once one of them holds text (a string, or a compiled
        pattern to search for)."""
        holds = text.search if isinstance(text, re.Pattern) else lambda t: text in t
        try:
            return self.x.wait_for(lambda: any(holds(t) for t in self.said(since)) and self.said(since),
                                   f"Orca to say {text!r}", timeout)
        except TimeoutError as e:
            alive = "running" if self.orca.poll() is None else f"ended with {self.orca.returncode}"
            raise TimeoutError(f"{e}; it said {self.said(since)}; Orca {alive}") from None

    def key(self, name):
        self.x.run(["xdotool", "key", name])
