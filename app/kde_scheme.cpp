// SPDX-License-Identifier: MIT
#include "kde_scheme.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTextStream>
#include <optional>

namespace morvel::app {
namespace {

struct Entry {
    const char* group;
    const char* key;
    QColor breeze;  // KDE's default scheme
};

// The entries the palette takes, with Breeze's colours as KDE ships them.
enum Colour {
    kWindow,
    kWindowText,
    kView,
    kViewAlternate,
    kViewText,
    kLink,
    kVisited,
    kButton,
    kButtonText,
    kSelection,
    kSelectionText,
    kTooltip,
    kTooltipText,
    kColours
};
const Entry kEntries[kColours] = {
    {"Colors:Window", "BackgroundNormal", QColor(239, 240, 241)},
    {"Colors:Window", "ForegroundNormal", QColor(35, 38, 41)},
    {"Colors:View", "BackgroundNormal", QColor(255, 255, 255)},
    {"Colors:View", "BackgroundAlternate", QColor(247, 247, 247)},
    {"Colors:View", "ForegroundNormal", QColor(35, 38, 41)},
    {"Colors:View", "ForegroundLink", QColor(41, 128, 185)},
    {"Colors:View", "ForegroundVisited", QColor(155, 89, 182)},
    {"Colors:Button", "BackgroundNormal", QColor(252, 252, 252)},
    {"Colors:Button", "ForegroundNormal", QColor(35, 38, 41)},
    {"Colors:Selection", "BackgroundNormal", QColor(61, 174, 233)},
    {"Colors:Selection", "ForegroundNormal", QColor(255, 255, 255)},
    {"Colors:Tooltip", "BackgroundNormal", QColor(247, 247, 247)},
    {"Colors:Tooltip", "ForegroundNormal", QColor(35, 38, 41)},
};

// KDE writes "r,g,b" (or with alpha); a hand-edited file may hold "#rrggbb".
std::optional<QColor> ColourOf(const QString& text) {
    const QString value = text.trimmed();
    if (value.startsWith(u'#')) {
        const QColor c = QColor::fromString(value);
        return c.isValid() ? std::optional(c) : std::nullopt;
    }
    const QStringList parts = value.split(u',');
    if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
    int channels[4] = {0, 0, 0, 255};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        channels[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || channels[i] < 0 || channels[i] > 255) return std::nullopt;
    }
    return QColor(channels[0], channels[1], channels[2], channels[3]);
}

// "group/key" -> value, of one file as KDE's configuration format has it: [group] lines,
// key=value lines, a key's "[$e]"-style markers left out, comments and anything else skipped.
QHash<QString, QString> EntriesOf(const QString& path) {
    QHash<QString, QString> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return entries;
    QTextStream in(&file);
    QString group;
    QString line;
    while (in.readLineInto(&line)) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            group = line.mid(1, line.indexOf(u']') - 1);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'#') || equals <= 0) continue;
        QString key = line.left(equals).trimmed();
        if (const qsizetype marker = key.indexOf(u'['); marker > 0) key.truncate(marker);
        entries.insert(group + u'/' + key, line.mid(equals + 1));
    }
    return entries;
}

QColor Mixed(const QColor& a, const QColor& b, double share_of_b) {
    const auto mix = [&](int x, int y) { return qRound(x + (y - x) * share_of_b); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

}  // namespace

bool IsKdeSession() {
    const QByteArray theme = qgetenv("QT_QPA_PLATFORMTHEME");
    if (!theme.isEmpty() && theme != "kde") return false;
    return qgetenv("XDG_CURRENT_DESKTOP").toUpper().split(':').contains("KDE");
}

QStringList KdeGlobalsFiles() {
    QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (home.isEmpty()) home = QDir::homePath() + QStringLiteral("/.config");
    QStringList files{home + QStringLiteral("/kdeglobals")};
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty()) dirs = QStringLiteral("/etc/xdg");
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        files.append(dir + QStringLiteral("/kdeglobals"));
    }
    return files;
}

QPalette KdeSchemePalette(const QStringList& files) {
    QColor c[kColours];
    for (int i = 0; i < kColours; ++i) c[i] = kEntries[i].breeze;
    bool stated[kColours] = {};
    for (const QString& file : files) {
        const QHash<QString, QString> entries = EntriesOf(file);
        for (int i = 0; i < kColours; ++i) {
            if (stated[i]) continue;
            const auto value = entries.constFind(QString::fromLatin1(kEntries[i].group) + u'/' +
                                                 QString::fromLatin1(kEntries[i].key));
            if (value == entries.cend()) continue;
            if (const std::optional<QColor> colour = ColourOf(*value)) {
                c[i] = *colour;
                stated[i] = true;
            }
        }
    }
    // The button's shades (light, mid, dark, shadow) as Qt derives them from it.
    QPalette p(c[kButton], c[kWindow]);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const auto text = [&](int role, int ground) {
            return disabled ? Mixed(c[role], c[ground], 0.5) : c[role];
        };
        p.setColor(group, QPalette::Window, c[kWindow]);
        p.setColor(group, QPalette::WindowText, text(kWindowText, kWindow));
        p.setColor(group, QPalette::Base, c[kView]);
        p.setColor(group, QPalette::AlternateBase, c[kViewAlternate]);
        p.setColor(group, QPalette::Text, text(kViewText, kView));
        p.setColor(group, QPalette::PlaceholderText, Mixed(c[kViewText], c[kView], 0.5));
        p.setColor(group, QPalette::Link, c[kLink]);
        p.setColor(group, QPalette::LinkVisited, c[kVisited]);
        p.setColor(group, QPalette::Button, c[kButton]);
        p.setColor(group, QPalette::ButtonText, text(kButtonText, kButton));
        p.setColor(group, QPalette::BrightText, c[kSelectionText]);
        p.setColor(group, QPalette::Highlight, c[kSelection]);
        p.setColor(group, QPalette::HighlightedText, c[kSelectionText]);
        p.setColor(group, QPalette::ToolTipBase, c[kTooltip]);
        p.setColor(group, QPalette::ToolTipText, c[kTooltipText]);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        p.setColor(group, QPalette::Accent, c[kSelection]);  // KDE's accent is its selection
#endif
    }
    return p;
}

}  // namespace morvel::app
