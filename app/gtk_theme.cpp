// SPDX-License-Identifier: MIT
#include "gtk_theme.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <initializer_list>
#include <utility>

namespace morvel::app {
namespace {

// Far more than any theme's style sheet; a file beyond it is not read whole.
constexpr qint64 kMostBytes = 4 << 20;
constexpr int kDeepestImport = 3;

QString TextOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.read(kMostBytes));
}

// "@define-color name value;" of a style sheet and of what it imports from files beside it,
// a later definition over an earlier one as GTK takes them. Imports come first in a sheet.
void ReadDefines(const QString& path, int depth, QHash<QString, QString>& defines) {
    static const QRegularExpression import(
        QStringLiteral(R"(@import\s+(?:url\(\s*)?["']([^"']+)["'])"));
    static const QRegularExpression define(
        QStringLiteral(R"(@define-color\s+([\w-]+)\s+([^;]+);)"));
    const QString text = TextOf(path);
    if (depth < kDeepestImport) {
        for (const auto& m : import.globalMatch(text)) {
            const QString target = m.captured(1);
            if (target.contains(u':')) continue;  // a resource or a URL: not a file beside it
            ReadDefines(QFileInfo(path).dir().filePath(target), depth + 1, defines);
        }
    }
    for (const auto& m : define.globalMatch(text)) defines.insert(m.captured(1), m.captured(2));
}

// A colour as GTK writes one: a name, #hex, rgb() or rgba(), alpha() of a colour, or another
// defined colour by @name.
std::optional<QColor> ColourOf(QString value, const QHash<QString, QString>& defines) {
    for (int hops = 0; hops < 8; ++hops) {
        value = value.trimmed();
        if (value.startsWith(u'@')) {
            const auto next = defines.constFind(value.mid(1));
            if (next == defines.cend()) return std::nullopt;
            value = *next;
            continue;
        }
        if (value.startsWith(QLatin1String("alpha"))) {
            // alpha(colour, a): the colour; its share of the ground does not decide dark.
            const qsizetype open = value.indexOf(u'(');
            const qsizetype comma = value.lastIndexOf(u',');
            if (open < 0 || comma < open) return std::nullopt;
            value = value.mid(open + 1, comma - open - 1);
            continue;
        }
        if (value.startsWith(QLatin1String("rgb"))) {
            const qsizetype open = value.indexOf(u'(');
            const qsizetype close = value.indexOf(u')');
            if (open < 0 || close < open) return std::nullopt;
            const QStringList parts = value.mid(open + 1, close - open - 1).split(u',');
            if (parts.size() < 3) return std::nullopt;
            int channels[3];
            for (int i = 0; i < 3; ++i) {
                bool ok = false;
                QString part = parts[i].trimmed();
                const bool percent = part.endsWith(u'%');
                if (percent) part.chop(1);
                const double v = part.toDouble(&ok);
                if (!ok) return std::nullopt;
                channels[i] = qBound(0, qRound(percent ? v * 2.55 : v), 255);
            }
            return QColor(channels[0], channels[1], channels[2]);
        }
        const QColor c = QColor::fromString(value);
        return c.isValid() ? std::optional(c) : std::nullopt;
    }
    return std::nullopt;
}

// The colours of a GTK 2 colour scheme: "bg_color:#cecece\nfg_color:#000" strings.
QHash<QString, QString> GtkRcScheme(const QString& path) {
    static const QRegularExpression scheme(
        QStringLiteral(R"re(gtk-color-scheme\s*=\s*"([^"]*)")re"));
    QHash<QString, QString> colours;
    for (const auto& m : scheme.globalMatch(TextOf(path))) {
        const QString pairs = m.captured(1).replace(QLatin1String("\\n"), QStringLiteral("\n"));
        for (const QString& pair : pairs.split(QRegularExpression(QStringLiteral("[\n;]")))) {
            const qsizetype colon = pair.indexOf(u':');
            if (colon > 0) colours.insert(pair.left(colon).trimmed(), pair.mid(colon + 1));
        }
    }
    return colours;
}

// Dark by the window's colours, else by the view's; the ground alone where no text is given.
std::optional<bool> DarkBy(const QHash<QString, QString>& colours,
                           std::initializer_list<std::pair<const char*, const char*>> pairs) {
    for (const auto& [ground, text] : pairs) {
        const auto g = colours.constFind(QString::fromLatin1(ground));
        if (g == colours.cend()) continue;
        const std::optional<QColor> bg = ColourOf(*g, colours);
        if (!bg) continue;
        const auto t = colours.constFind(QString::fromLatin1(text));
        const std::optional<QColor> fg = t == colours.cend() ? std::nullopt : ColourOf(*t, colours);
        return fg ? bg->lightnessF() < fg->lightnessF() : bg->lightnessF() < 0.5;
    }
    return std::nullopt;
}

}  // namespace

QStringList GtkThemeFolders() {
    QString data_home = qEnvironmentVariable("XDG_DATA_HOME");
    if (data_home.isEmpty()) data_home = QDir::homePath() + QStringLiteral("/.local/share");
    QStringList folders{data_home + QStringLiteral("/themes"),
                        QDir::homePath() + QStringLiteral("/.themes")};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        folders.append(dir + QStringLiteral("/themes"));
    }
    return folders;
}

std::optional<bool> GtkThemeIsDark(const QString& name, const QStringList& folders) {
    // A name, never a path: the settings daemon's text is not trusted with the file system.
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.')) return std::nullopt;
    for (const QString& folder : folders) {
        const QDir theme(folder + u'/' + name);
        const QString sheet = theme.filePath(QStringLiteral("gtk-3.0/gtk.css"));
        const QString rc = theme.filePath(QStringLiteral("gtk-2.0/gtkrc"));
        if (!QFileInfo::exists(sheet) && !QFileInfo::exists(rc)) continue;
        QHash<QString, QString> defines;
        ReadDefines(sheet, 0, defines);
        if (const auto dark = DarkBy(defines, {{"theme_bg_color", "theme_fg_color"},
                                               {"bg_color", "fg_color"},
                                               {"theme_base_color", "theme_text_color"}})) {
            return dark;
        }
        return DarkBy(GtkRcScheme(rc), {{"bg_color", "fg_color"}, {"base_color", "text_color"}});
    }
    return std::nullopt;
}

}  // namespace morvel::app
