#pragma once

// The Alt letters a window offers in the state it is shown in: each owned
// by one control or one menu, or the test names both owners.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QString>
#include <QTabBar>
#include <QWidget>

#include <map>

// The letter after a single "&" of `texte` (lower case), or none.
inline QChar LettreDe(const QString& texte) {
    for (qsizetype i = 0; i + 1 < texte.size(); ++i) {
        if (texte[i] != QLatin1Char('&')) continue;
        if (texte[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return texte[i + 1].toLower();
    }
    return {};
}

// "« Filtrer les &offres » et « &Fichier »" for each letter owned twice among the controls shown in `fenetre`.
inline QStringList LettresEnDouble(QWidget* fenetre) {
    std::map<QChar, QString> proprietaires;
    QStringList doubles;
    auto noter = [&](const QString& texte) {
        const QChar lettre = LettreDe(texte);
        if (lettre.isNull()) return;
        const auto [place, nouvelle] = proprietaires.emplace(lettre, texte);
        if (!nouvelle) doubles << QStringLiteral("« %1 » et « %2 »").arg(place->second, texte);
    };
    for (QWidget* w : fenetre->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(fenetre) || w->window() != fenetre) continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) noter(l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) noter(b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) noter(g->title());
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i) noter(t->tabText(i));
        if (auto* m = qobject_cast<QMenuBar*>(w))
            for (QAction* a : m->actions()) noter(a->text());
    }
    return doubles;
}
