# SPDX-License-Identifier: MIT
"""A screen reader in a private X session (xsession.py), all from Debian's packages and all
ended by process id with the session: the accessibility bus, toolkit accessibility switched
on in the session's own settings, speech-dispatcher with espeak-ng speaking into libao's null
driver and logging every text it is given, and Orca in a PID namespace of its own, all in
the session's locale. What Orca said is read from speech-dispatcher's log ("Incoming text:
|...|"), what it put on the braille display from its own debug log ("BRAILLE LINE:")."""
import gettext
import os
import re
import shutil
import subprocess

INCOMING = re.compile(rb"Incoming text: \|(.*?)\|", re.S)
BRAILLE_LINE = re.compile(rb"BRAILLE LINE:\s+'(.*)'")


def own_pid_namespace():
    """The command prefix that runs a program as the first process of a PID namespace of its
    own (as another user, in a user namespace mapped to that user), killed when unshare ends."""
    space = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"]
    if os.geteuid() != 0:
        space[1:1] = ["--user", f"--map-user={os.getuid()}", f"--map-group={os.getgid()}"]
    return space


def use_locale(session, name):
    """The session in the locale name ("ja_JP.UTF-8", "C.UTF-8"); a locale the system lacks
    is made from Debian's locale sources into a folder of the session's own."""
    if not name.startswith("C."):
        folder = os.path.join(session.tmp.name, "locale")
        os.makedirs(folder, exist_ok=True)
        language, charmap = name.split(".")
        made = subprocess.run(["localedef", "-i", language, "-f", charmap,
                               os.path.join(folder, name)], capture_output=True, text=True)
        if not os.path.isfile(os.path.join(folder, name, "LC_CTYPE")):
            raise RuntimeError(f"localedef could not make {name}: {made.stderr}")
        session.env["LOCPATH"] = folder
    for variable in ("LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANGUAGE"):
        session.env.pop(variable, None)
    session.env["LANG"] = name


def language_of(locale):
    """The language a screen reader speaks in the locale: English in C's."""
    return "en" if locale.startswith("C.") else locale.split("_")[0]


def translated(domain, language, text):
    """A message of Orca's (domain "orca") or a role's name (domain "at-spi2-core") as the
    screen reader says it in the language."""
    return gettext.translation(domain, "/usr/share/locale", [language], fallback=True).gettext(text)


def phonemes(text, language):
    """What the session's synthesizer makes of a text, as phoneme names."""
    return subprocess.run(["espeak-ng", "-q", "-x", "-v", language, text], capture_output=True,
                          text=True, check=True).stdout.split()


class ScreenReader:
    def __init__(self, session, locale="C.UTF-8"):
        self.x = session
        home = session.env["HOME"]
        use_locale(session, locale)
        self.language = language_of(locale)
        for name in ("NO_AT_BRIDGE", "QT_ACCESSIBILITY"):
            session.env.pop(name, None)
        session.procs.append(session.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]))
        session.run(["gsettings", "set", "org.gnome.desktop.interface", "toolkit-accessibility", "true"])
        config = os.path.join(home, "speechd")
        self.log_dir = os.path.join(home, "speechd-log")
        self.read_to, self.pending, self.texts = 0, b"", []
        os.makedirs(self.log_dir)
        # The release's own settings as installed (its symbol handling, its modules), with
        # only where the speech goes changed: into the log, and to no sound device.
        shutil.copytree("/etc/speech-dispatcher", config, symlinks=True)
        with open(os.path.join(config, "speechd.conf"), "a") as f:
            f.write(f'\nLogLevel 5\nLogDir "{self.log_dir}"\nAudioOutputMethod "libao"\n')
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
            # Its debug log, where braille is read, written line by line, not when a buffer fills.
            f.write("import orca.debug\nif orca.debug.debugFile:\n"
                    "    orca.debug.debugFile.reconfigure(line_buffering=True)\n")
        self.debug = os.path.join(home, "orca-debug.txt")
        self.braille_read_to, self.braille_pending, self.braille_lines = 0, b"", []
        # Orca's launcher refuses to start beside another Orca of the same user, and its replace
        # option would kill that one: a blind developer's own screen reader, or another run's.
        # In a PID namespace of its own it sees no other process; it ends with the namespace.
        self.orca = session.start(own_pid_namespace() + ["orca", "--debug-file", self.debug])
        try:
            started = translated("orca", self.language, "Screen reader on")
            session.wait_for(lambda: started in " ".join(self.said()), "Orca to start", 60)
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

    def brailled(self, since=0):
        """Every line Orca put on the braille display, from its debug log."""
        if os.path.exists(self.debug):
            with open(self.debug, "rb") as f:
                f.seek(self.braille_read_to)
                chunk = f.read()
            self.braille_read_to += len(chunk)
            lines = (self.braille_pending + chunk).split(b"\n")
            self.braille_pending = lines.pop()  # not yet written whole
            for line in lines:
                m = BRAILLE_LINE.search(line)
                if m:
                    self.braille_lines.append(m.group(1).decode("utf-8", errors="replace"))
        return self.braille_lines[since:]

    def braille_mark(self):
        return len(self.brailled())

    def wait_brailled(self, since, text, timeout=10):
        """The braille lines since the mark, once one of them is text."""
        try:
            return self.x.wait_for(lambda: text in self.brailled(since) and self.brailled(since),
                                   f"Orca to braille {text!r}", timeout)
        except TimeoutError as e:
            raise TimeoutError(f"{e}; it showed {self.brailled(since)}") from None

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
