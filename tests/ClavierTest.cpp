// Keys the window and its dialogs share: an Alt+letter never types into a
// field, Ctrl+Entrée saves from any field, a note included.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "Clavier.h"

namespace {

TEST(Clavier, AltNeTapeRienEtCtrlEntreeEnregistre) {
    QObject garde;
    GarderLesChampsDesAlt(&garde);
    QDialog dialogue;
    auto* nom = new QLineEdit(&dialogue);
    auto* note = new QPlainTextEdit(&dialogue);
    auto* enregistrer = new QPushButton(QStringLiteral("&Enregistrer"), &dialogue);
    QObject::connect(enregistrer, &QPushButton::clicked, &dialogue, &QDialog::accept);
    auto* disposition = new QVBoxLayout(&dialogue);
    disposition->addWidget(nom);
    disposition->addWidget(note);
    disposition->addWidget(enregistrer);
    EnregistrerParCtrlEntree(dialogue, enregistrer);
    dialogue.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogue));

    for (QWidget* champ : std::initializer_list<QWidget*>{nom, note}) {
        champ->setFocus();
        QTest::keyClick(champ, Qt::Key_Q, Qt::AltModifier);  // names nothing here
        QTest::keyClicks(champ, "ab");
    }
    EXPECT_EQ(nom->text(), "ab");
    EXPECT_EQ(note->toPlainText(), "ab");
    QTest::keyClick(note, Qt::Key_Return);  // a new line in a note
    EXPECT_EQ(note->toPlainText(), "ab\n");
    EXPECT_TRUE(dialogue.isVisible());

    QTest::keyClick(note, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(dialogue.result(), QDialog::Accepted);
    EXPECT_EQ(note->toPlainText(), "ab\n");
}

}  // namespace
