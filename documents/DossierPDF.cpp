#include "DossierPDF.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <stdexcept>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Courriel.h"
#include "Empreinte.h"
#include "Erreur.h"
#include "JournalPDF.h"
#include "MisePage.h"
#include "Texte.h"

namespace velmora {

using namespace documents;  // the page layout the documents share

namespace {


// Printed text stops there: the whole file stays in the suivi and in the archive.
constexpr size_t TexteImprimeMaximum = 200 * 1024;
constexpr const char* Suite = "\n\n[… la suite n'est pas imprimée : le fichier entier est gardé dans le suivi.]";

enum class Forme { PDF, Image, Courriel, Texte, Autre };

// An annex as it will be printed, decided before the pages are laid out.
struct AnnexePreparee {
    const AnnexeDossier* annexe = nullptr;
    Forme forme = Forme::Autre;
    std::shared_ptr<QPDF> pdf;  // its pages, for a PDF read whole by qpdf
    int pages = 0;
    std::optional<ImageAPlacer> image;
    CourrielLu courriel;
    // The PDFs an e-mail carried, each placed after it; `pdf` null when only described.
    struct Joint {
        std::string nom;
        std::shared_ptr<QPDF> pdf;
        int pages = 0;
        QString raison;
        std::shared_ptr<const std::string> octets;  // what qpdf reads, without a scratch folder
    };
    std::vector<Joint> joints;
    QString texte;
    QString raison;  // why a PDF or an image is only described
};

bool Termine(const std::string& nom, std::initializer_list<const char*> extensions) {
    const std::string bas = MinusculesASCII(nom);
    for (const char* e : extensions)
        if (bas.ends_with(e)) return true;
    return false;
}

// What a page made of several content streams inflates to: qpdf joins them
// (decoded) to place the page, so past this the piece is only described.
constexpr size_t ContenuDecodeMaximum = size_t{200} << 20;

// Counts what goes through it, and stops past ContenuDecodeMaximum.
class Compte : public Pipeline {
public:
    Compte() : Pipeline("compte", nullptr) {}
    void write(unsigned char const*, size_t taille) override {
        total_ += taille;
        if (total_ > ContenuDecodeMaximum) {
            depasse_ = true;
            throw std::length_error("contenu trop grand");
        }
    }
    void finish() override {}
    bool Depasse() const { return depasse_; }

private:
    size_t total_ = 0;
    bool depasse_ = false;
};

// Whether a page that will be joined from several streams inflates past the limit.
bool TropGrandeUneFoisDecodee(QPDFPageObjectHelper page) {
    QPDFObjectHandle contenu = page.getObjectHandle().getKey("/Contents");
    if (!contenu.isArray() || contenu.getArrayNItems() <= 1) return false;
    Compte compte;
    bool filtre = false;
    for (QPDFObjectHandle flux : contenu.aitems())
        if (flux.isStream() && !flux.pipeStreamData(&compte, &filtre, 0, qpdf_dl_generalized, true) && compte.Depasse()) return true;
    return false;
}

// A PDF qpdf reads whole (every object and stream, as writing it again
// needs) or nothing: a damaged or protected file is described, never half-placed.
// From its file, which qpdf reads as it needs (the piece is not held in
// memory for the whole dossier), or from `octets` that outlive it.
std::shared_ptr<QPDF> LirePDF(const std::filesystem::path& fichier, const std::string& octets, int& pages, QString& raison) {
    try {
        auto pdf = std::make_shared<QPDF>();
        pdf->setSuppressWarnings(true);
        if (!fichier.empty()) pdf->processFile(TexteUTF8(fichier).c_str());  // qpdf takes UTF-8 names on Windows too
        else pdf->processMemoryFile("annexe", octets.data(), octets.size());
        if (pdf->isEncrypted() && !pdf->allowExtractAll()) {
            raison = QStringLiteral("Ce PDF est protégé : il n'est pas reproduit ici.");
            return nullptr;
        }
        const std::vector<QPDFPageObjectHelper> toutes = QPDFPageDocumentHelper(*pdf).getAllPages();
        pages = static_cast<int>(toutes.size());
        if (pages == 0) {
            raison = QStringLiteral("Ce PDF n'a aucune page.");
            return nullptr;
        }
        for (const QPDFPageObjectHelper& page : toutes)
            if (TropGrandeUneFoisDecodee(page)) {
                raison = QStringLiteral("Ce PDF n'a pas pu être placé : son contenu décompressé dépasse 200 Mo. Il n'est pas reproduit ici.");
                return nullptr;
            }
        // Every object read and every stream's bytes piped nowhere as they are
        // in the file (never inflated: a page whose content inflates to
        // gigabytes stays its size), so that writing the dossier cannot fail on
        // this piece half-way; a copy of the whole file is not needed for that.
        Pl_Discard rien;
        bool filtre = false;
        for (QPDFObjectHandle objet : pdf->getAllObjects())
            if (objet.isStream() && !objet.pipeStreamData(&rien, &filtre, 0, qpdf_dl_none)) throw std::runtime_error("flux illisible");
        return pdf;
    } catch (const std::exception&) {
        raison = QStringLiteral("Ce PDF n'a pas pu être lu (endommagé ou protégé par un mot de passe) : il n'est pas reproduit ici.");
        return nullptr;
    }
}

// The PDFs `p`'s e-mail carried, read as its annexes are: from the scratch folder when there is one.
void PreparerLesJoints(AnnexePreparee& p, const DossierDeTravail* travail) {
    for (size_t k = 0; k < p.courriel.pieces.size(); ++k) {
        PieceDuCourriel& piece = p.courriel.pieces[k];
        if (piece.contenu.empty()) continue;
        AnnexePreparee::Joint joint{piece.nom, nullptr, 0, {}, nullptr};
        std::filesystem::path fichier;
        if (travail) {
            const std::string contenu = std::exchange(piece.contenu, {});
            fichier = travail->Ecrire("annexe-" + std::to_string(p.annexe->numero) + "-" + std::to_string(k + 1),
                                      [&](const SortieTexte& vers) { vers(contenu); });
        } else {
            joint.octets = std::make_shared<const std::string>(std::exchange(piece.contenu, {}));
        }
        joint.pdf = LirePDF(fichier, joint.octets ? *joint.octets : std::string(), joint.pages, joint.raison);
        p.joints.push_back(std::move(joint));
    }
}

AnnexePreparee Preparer(const AnnexeDossier& a, const DossierDeTravail* travail) {
    AnnexePreparee p;
    p.annexe = &a;
    const std::string& type = a.piece.type;
    // Read now, used to prepare it, and dropped: a PDF is read by qpdf from its file.
    const std::string debut = a.Lire(5);
    if (a.alteree) {
        p.raison = QStringLiteral("L'empreinte ne correspond plus : pièce altérée dans le suivi. Son contenu n'est pas reproduit ici.");
    } else if (type == "application/pdf" || debut == "%PDF-") {
        p.pdf = LirePDF(a.fichier, a.contenu, p.pages, p.raison);
        if (p.pdf) p.forme = Forme::PDF;
    } else if (type == "image/png" || type == "image/jpeg" || Termine(a.piece.nom, {".png", ".jpg", ".jpeg"})) {
        // Only its size now: it is decoded when its page is drawn, one image at a time.
        p.image = a.fichier.empty() ? ImageAPlacer::DesOctets(QByteArray::fromStdString(a.contenu))
                                    : ImageAPlacer::DuFichier(Q(TexteUTF8(a.fichier)));
        if (!p.image->Taille().isEmpty()) p.forme = Forme::Image;
        else p.raison = QStringLiteral("Cette image n'a pas pu être lue : elle n'est pas reproduite ici.");
    } else if (type == "message/rfc822" || Termine(a.piece.nom, {".eml"})) {
        p.forme = Forme::Courriel;
        p.courriel = LireCourriel(a.Lire(), true);
        if (p.courriel.corps.size() > TexteImprimeMaximum)
            p.courriel.corps = TexteLisible(std::string_view(p.courriel.corps).substr(0, TexteImprimeMaximum)) + Suite;
        PreparerLesJoints(p, travail);
    } else if (type.rfind("text/", 0) == 0 || Termine(a.piece.nom, {".txt", ".csv", ".md"})) {
        p.forme = Forme::Texte;
        const std::string contenu = a.Lire();
        const bool coupe = contenu.size() > TexteImprimeMaximum;
        std::string texte = TexteLisible(std::string_view(contenu).substr(0, TexteImprimeMaximum));
        p.texte = Q(RemplacerTout(texte, "\r\n", "\n"));
        if (coupe) p.texte += Q(Suite);
    }
    return p;
}

// Where a page of an annex that is a PDF goes: drawn on the dossier's page by qpdf.
struct Placement {
    int page;  // from 1
    std::shared_ptr<QPDF> source;
    int pageSource;
    QRectF rect;  // PDF points, from the bottom left
};

QString ResultatDe(const FicheCandidature& c) {
    QString resultat = Q(std::string(LibelleDe(c.resultat)));
    if (!c.resultatLe.empty()) resultat += QStringLiteral(" le ") + Date(c.resultatLe);
    return resultat;
}

class Redaction {
public:
    Redaction(const DossierControle& dossier, const std::vector<AnnexePreparee>& annexes) : d_(dossier), annexes_(annexes) {}

    const std::vector<Placement>& Placements() const { return placements_; }

    void Rediger(Mise& m) {
        placements_.clear();
        m.Commencer();
        Couverture(m);
        m.NouvellePage();
        m.Marquer(QStringLiteral("Journal de recherche d'emploi"), 0);
        documents::RedigerJournal(m, d_.journal);
        for (size_t i = 0; i < d_.journal.candidatures.size(); ++i) Candidature(m, i);
        if (!annexes_.empty()) Annexes(m);
        m.Finir();
    }

private:
    void Couverture(Mise& m) {
        const Journal& j = d_.journal;
        m.Marquer(QStringLiteral("Page de garde"), 0);
        m.Texte(Police::Titre, QStringLiteral("Dossier de recherche d'emploi"), m.Points(4));
        m.Texte(Police::Normale, QStringLiteral("Pièces justificatives pour un contrôle de la recherche d'emploi"), m.Points(14));
        if (!j.reglages.nom.empty()) m.Texte(Police::Section, Q(j.reglages.nom), m.Points(2));
        if (!j.reglages.identifiant.empty())
            m.Texte(Police::Normale, QStringLiteral("Identifiant France Travail : %1").arg(Q(j.reglages.identifiant)), m.Points(2));
        m.Texte(Police::Normale, QStringLiteral("Période : du %1 au %2").arg(Date(j.du), Date(j.au)), m.Points(2));
        m.Texte(Police::Normale, Objectif(), m.Points(12));

        m.Texte(Police::Section, QStringLiteral("En résumé"), m.Points(4));
        size_t pieces = d_.annexes.size();
        m.Tableau({{QString(), 0.6}, {QString(), 0.4}},
                  {{QStringLiteral("Candidatures"), QString::number(j.candidatures.size())},
                   {QStringLiteral("dont avec un entretien"), QString::number(d_.Entretiens())},
                   {QStringLiteral("Autres activités"), QString::number(j.activites.size())},
                   {QStringLiteral("Pièces jointes (en annexe)"), QString::number(pieces)}},
                  {});

        m.Texte(Police::Section, QStringLiteral("Heures par semaine"), m.Points(4));
        std::vector<std::vector<QString>> lignes;
        for (const SemaineJournal& s : Semaines(j))
            lignes.push_back({QStringLiteral("du %1 au %2").arg(Date(s.lundi), Date(s.dimanche)), Q(HeuresAffichees(s.Minutes())),
                              s.objectif ? Q(HeuresAffichees(*s.objectif)) : QStringLiteral("—"),
                              s.objectif ? Q(BilanDeLaSemaine(s)) : QStringLiteral("sans objectif")});
        m.Tableau({{QStringLiteral("Semaine"), 0.4}, {QStringLiteral("Heures faites"), 0.2}, {QStringLiteral("Objectif"), 0.2},
                   {QStringLiteral("Bilan"), 0.2}},
                  lignes, {});
        m.Texte(Police::Normale, QStringLiteral("Établi le %1 avec Velmora.").arg(Date(j.faitLe)), m.Points(12));
        Sommaire(m);
    }

    // The engagements that apply to the period, in words.
    QString Objectif() const {
        const Journal& j = d_.journal;
        QStringList dits;
        for (size_t i = 0; i < j.engagements.size(); ++i) {
            const Engagement& e = j.engagements[i];
            const bool suivant = i + 1 < j.engagements.size() && j.engagements[i + 1].depuis <= j.du;
            if (suivant || e.depuis > j.au) continue;
            const QString heures = e.minutes == 0 ? QStringLiteral("dispense d'heures") : Q(HeuresAffichees(e.minutes)) + QStringLiteral(" par semaine");
            dits << QStringLiteral("%1 depuis le %2").arg(heures, Date(e.depuis));
        }
        if (dits.isEmpty()) return QStringLiteral("Objectif hebdomadaire : aucun enregistré.");
        return QStringLiteral("Objectif du contrat d'engagement : %1.").arg(dits.join(QStringLiteral(", puis ")));
    }

    // The parts and the page each starts on (as the layout counted them).
    void Sommaire(Mise& m) {
        m.Texte(Police::Section, QStringLiteral("Sommaire"), m.Points(4));
        std::vector<std::vector<QString>> lignes;
        for (const Signet& s : m.Prevus())
            if (s.niveau == 0 && s.page > 1) lignes.push_back({s.titre, QStringLiteral("page %1").arg(s.page)});
        // The layout pass has no pages yet: the same rows, to take the same room.
        if (m.Prevus().empty()) {
            lignes.assign(1 + !d_.journal.candidatures.empty() + !annexes_.empty(), {QStringLiteral("—"), QStringLiteral("page —")});
        }
        m.Tableau({{QString(), 0.8}, {QString(), 0.2}}, lignes, {});
    }

    void Candidature(Mise& m, size_t i) {
        const FicheCandidature& c = d_.journal.candidatures[i];
        m.NouvellePage();
        if (i == 0) m.Marquer(QStringLiteral("Candidatures (%1)").arg(d_.journal.candidatures.size()), 0);
        const QString qui = Q(c.employeur.empty() ? std::string("Employeur non précisé") : c.employeur);
        m.Marquer(QStringLiteral("%1 — %2 (%3)").arg(Date(c.date), qui, Q(c.intitule)), 1);
        m.Texte(Police::Section, QStringLiteral("Candidature du %1 : %2").arg(Date(c.date), qui), m.Points(6));
        std::vector<std::vector<QString>> champs = {
            {QStringLiteral("Employeur"), qui},
            {QStringLiteral("Poste"), Q(c.intitule)},
            {QStringLiteral("Lieu"), Q(c.lieu)},
            {QStringLiteral("Envoyée le"), Date(c.date)},
            {QStringLiteral("Canal"), c.canal ? Q(std::string(LibelleDe(*c.canal))) : QString()},
            {QStringLiteral("Contact"), Q(c.contact)},
            {QStringLiteral("Résultat"), ResultatDe(c)},
        };
        if (!c.entretien.empty()) champs.push_back({QStringLiteral("Entretien"), Q(MomentAffiche(c.entretien))});
        if (!c.relanceeLe.empty()) champs.push_back({QStringLiteral("Relancée le"), Date(c.relanceeLe)});
        if (!c.relance.empty()) champs.push_back({QStringLiteral("À relancer le"), Date(c.relance)});
        if (!c.libre) champs.push_back({QStringLiteral("Offre"), QStringLiteral("n° %1\n%2").arg(Q(c.numero), Q(c.lien))});
        else if (!c.lien.empty()) champs.push_back({QStringLiteral("Lien"), Q(c.lien)});
        // The person's note stays theirs: only what they wrote for the dossier is printed.
        if (!c.commentaire.empty()) champs.push_back({QStringLiteral("Commentaire"), Q(c.commentaire)});
        m.Tableau({{QString(), 0.22}, {QString(), 0.78}}, champs, {});

        const auto siennes = d_.AnnexesDeLaCandidature(i);
        m.Texte(Police::Section, siennes.empty() ? QStringLiteral("Pièces jointes : aucune") : QStringLiteral("Pièces jointes (%1)").arg(siennes.size()),
                m.Points(4));
        if (!siennes.empty()) {
            std::vector<std::vector<QString>> lignes;
            for (const AnnexeDossier* a : siennes)
                lignes.push_back({QStringLiteral("Annexe %1").arg(a->numero), Q(a->piece.nom), Q(TailleAffichee(a->piece.taille)),
                                  Date(a->piece.ajouteeLe)});
            m.Tableau({{QStringLiteral("En annexe"), 0.16}, {QStringLiteral("Fichier"), 0.54}, {QStringLiteral("Taille"), 0.14},
                       {QStringLiteral("Ajoutée le"), 0.16}},
                      lignes, {});
        }

        if (c.libre) {
            m.Texte(Police::Section, QStringLiteral("La candidature"), m.Points(4));
            m.TexteLong(Police::Normale, Q(TexteDeLaCandidature(c)), m.Points(8));
            return;
        }
        m.Garder(m.Points(60));
        m.Texte(Police::Section, QStringLiteral("L'offre telle qu'elle était le jour de la candidature (%1)").arg(Date(c.date)), m.Points(2));
        m.Texte(Police::Petite, QStringLiteral("Offre n° %1 — %2").arg(Q(c.numero), Q(c.lien)), m.Points(6));
        m.TexteLong(Police::Normale, c.texteOffre.empty() ? QStringLiteral("Le texte de l'offre n'a pas été gardé.") : Q(c.texteOffre),
                    m.Points(8));
    }

    void Annexes(Mise& m) {
        m.NouvellePage();
        m.Marquer(QStringLiteral("Annexes (%1)").arg(annexes_.size()), 0);
        m.Texte(Police::Titre, QStringLiteral("Annexes"), m.Points(6));
        m.Texte(Police::Normale,
                QStringLiteral("Les pièces gardées avec les candidatures et les activités, telles qu'elles ont été jointes. "
                               "L'empreinte SHA-256 de chacune permet de vérifier qu'un fichier est bien celui-là."),
                m.Points(8));
        std::vector<std::vector<QString>> lignes;
        for (const AnnexePreparee& p : annexes_) {
            const AnnexeDossier& a = *p.annexe;
            lignes.push_back({QString::number(a.numero), Q(a.piece.nom), Q(a.Pour(d_.journal)), Q(TailleAffichee(a.piece.taille)),
                              a.alteree ? QStringLiteral("pièce altérée dans le suivi") : Q(a.piece.sha256)});
        }
        m.Tableau({{QStringLiteral("N°"), 0.06}, {QStringLiteral("Fichier"), 0.24}, {QStringLiteral("Pour"), 0.24},
                   {QStringLiteral("Taille"), 0.1}, {QStringLiteral("SHA-256"), 0.36}},
                  lignes, {});
        for (size_t i = 0; i < annexes_.size(); ++i) Annexe(m, i);
        m.Entete({});
    }

    void Annexe(Mise& m, size_t i) {
        const AnnexePreparee& p = annexes_[i];
        const AnnexeDossier& a = *p.annexe;
        const QString entete = QStringLiteral("Annexe %1 — %2 — %3").arg(a.numero).arg(Q(a.piece.nom), Q(a.Pour(d_.journal)));
        m.Entete(p.forme == Forme::PDF && p.pages > 1 ? entete + QStringLiteral(" (page 1 sur %1)").arg(p.pages) : entete);
        m.NouvellePage();
        m.Marquer(QStringLiteral("Annexe %1 — %2").arg(a.numero).arg(Q(a.piece.nom)), 1);
        switch (p.forme) {
            case Forme::PDF: Pages(m, p.pdf, p.pages, entete, true); break;
            case Forme::Image:
                if (!m.Image(*p.image)) m.Texte(Police::Normale, QStringLiteral("Cette image n'a pas pu être lue : elle n'est pas reproduite ici."), 0);
                break;
            case Forme::Courriel:
                Courriel(m, p.courriel);
                for (const AnnexePreparee::Joint& joint : p.joints) Joint(m, joint, entete);
                break;
            case Forme::Texte: m.TexteLong(Police::Normale, p.texte, 0); break;
            case Forme::Autre: Decrite(m, p); break;
        }
    }

    // A PDF's pages, each on a page of the dossier under `entete` ("(page 2 sur 3)" added), the first on this one.
    void Pages(Mise& m, const std::shared_ptr<QPDF>& pdf, int pages, const QString& entete, bool surCettePage) {
        for (int page = 0; page < pages; ++page) {
            if (page > 0 || !surCettePage) {
                m.Entete(pages > 1 ? entete + QStringLiteral(" (page %1 sur %2)").arg(page + 1).arg(pages) : entete);
                m.NouvellePage();
            }
            placements_.push_back({m.Page(), pdf, page, m.ResteEnPoints()});
        }
    }

    // A PDF the e-mail carried, after it: placed as an annex is, or why not.
    void Joint(Mise& m, const AnnexePreparee::Joint& joint, const QString& entete) {
        const QString sien = entete + QStringLiteral(" — pièce jointe au courriel : %1").arg(Q(joint.nom));
        if (joint.pdf) return Pages(m, joint.pdf, joint.pages, sien, false);
        m.Texte(Police::Normale, QStringLiteral("Pièce jointe au courriel « %1 » : %2").arg(Q(joint.nom), joint.raison), m.Points(4));
    }

    static void Courriel(Mise& m, const CourrielLu& c) {
        m.Tableau({{QString(), 0.14}, {QString(), 0.86}},
                  {{QStringLiteral("De"), Q(c.de)}, {QStringLiteral("À"), Q(c.a)}, {QStringLiteral("Date"), Q(c.date)},
                   {QStringLiteral("Objet"), Q(c.objet)}},
                  {});
        // What the e-mail carried, as a reader lists it beside the message.
        if (!c.pieces.empty()) {
            std::vector<std::vector<QString>> lignes;
            for (const PieceDuCourriel& p : c.pieces) lignes.push_back({Q(p.nom), Q(p.type), Q(TailleAffichee(static_cast<int64_t>(p.taille)))});
            m.Tableau({{QStringLiteral("Pièce jointe au courriel"), 0.5}, {QStringLiteral("Type"), 0.32}, {QStringLiteral("Taille"), 0.18}},
                      lignes, {});
        }
        m.TexteLong(Police::Normale, Q(c.corps), 0);
    }

    static void Decrite(Mise& m, const AnnexePreparee& p) {
        const PieceJointe& piece = p.annexe->piece;
        m.Tableau({{QString(), 0.2}, {QString(), 0.8}},
                  {{QStringLiteral("Fichier"), Q(piece.nom)}, {QStringLiteral("Type"), Q(piece.type)},
                   {QStringLiteral("Taille"), Q(TailleAffichee(piece.taille))}, {QStringLiteral("Ajoutée le"), Date(piece.ajouteeLe)},
                   {QStringLiteral("SHA-256"), Q(piece.sha256)}},
                  {});
        // The promise that the fingerprint proves the file is made only while it does.
        m.Texte(Police::Normale,
                p.annexe->alteree
                    ? p.raison
                    : (p.raison.isEmpty() ? QStringLiteral("Ce type de fichier ne s'imprime pas ici.") : p.raison) +
                          QStringLiteral(" Le fichier est gardé tel quel dans le suivi et dans l'archive du dossier ; son empreinte "
                                         "SHA-256 ci-dessus permet de le vérifier."),
                0);
    }

    const DossierControle& d_;
    const std::vector<AnnexePreparee>& annexes_;
    std::vector<Placement> placements_;
};

// The page's own resources, so that what is added to one page is not added to every page sharing them.
QPDFObjectHandle RessourcesPropres(QPDFObjectHandle page) {
    QPDFObjectHandle ressources = page.getKey("/Resources");
    ressources = ressources.isDictionary() ? ressources.shallowCopy() : QPDFObjectHandle::newDictionary();
    page.replaceKey("/Resources", ressources);
    QPDFObjectHandle objets = ressources.getKey("/XObject");
    objets = objets.isDictionary() ? objets.shallowCopy() : QPDFObjectHandle::newDictionary();
    ressources.replaceKey("/XObject", objets);
    return objets;
}

void Placer(QPDF& sortie, std::vector<QPDFPageObjectHelper>& pages, const Placement& p, QPDFObjectHandle forme) {
    QPDFPageObjectHelper& cible = pages.at(static_cast<size_t>(p.page - 1));
    QPDFObjectHandle objets = RessourcesPropres(cible.getObjectHandle());
    const std::string nom = "/VelmoraAnnexe" + std::to_string(p.pageSource);
    objets.replaceKey(nom, forme);
    const QPDFObjectHandle::Rectangle rect(p.rect.left(), p.rect.top(), p.rect.right(), p.rect.bottom());
    const std::string contenu = cible.placeFormXObject(forme, nom, rect, true, true, true);
    cible.addPageContents(QPDFObjectHandle::newStream(&sortie, "q\n"), true);
    cible.addPageContents(QPDFObjectHandle::newStream(&sortie, "\nQ\nq\n" + contenu + "\nQ\n"), false);
}

// The outline a reader shows beside the pages: the parts, and within them each application and annex.
void Sommaire(QPDF& sortie, std::vector<QPDFPageObjectHelper>& pages, const std::vector<Signet>& signets) {
    QPDFObjectHandle racine = sortie.makeIndirectObject(QPDFObjectHandle::newDictionary());
    racine.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
    auto element = [&](const Signet& s, QPDFObjectHandle parent) {
        QPDFObjectHandle e = sortie.makeIndirectObject(QPDFObjectHandle::newDictionary());
        e.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(s.titre.toStdString()));
        e.replaceKey("/Parent", parent);
        QPDFObjectHandle destination = QPDFObjectHandle::newArray();
        destination.appendItem(pages.at(static_cast<size_t>(std::max(1, s.page) - 1)).getObjectHandle());
        destination.appendItem(QPDFObjectHandle::newName("/Fit"));
        e.replaceKey("/Dest", destination);
        return e;
    };
    auto enchainer = [](QPDFObjectHandle parent, std::vector<QPDFObjectHandle> enfants) {
        if (enfants.empty()) return;
        parent.replaceKey("/First", enfants.front());
        parent.replaceKey("/Last", enfants.back());
        parent.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(enfants.size())));
        for (size_t i = 0; i + 1 < enfants.size(); ++i) {
            enfants[i].replaceKey("/Next", enfants[i + 1]);
            enfants[i + 1].replaceKey("/Prev", enfants[i]);
        }
    };
    std::vector<QPDFObjectHandle> parties, enfants;
    for (const Signet& s : signets) {
        if (s.niveau == 0 || parties.empty()) {
            if (!parties.empty()) enchainer(parties.back(), std::exchange(enfants, {}));
            parties.push_back(element(s, racine));
        } else {
            enfants.push_back(element(s, parties.back()));
        }
    }
    if (!parties.empty()) enchainer(parties.back(), enfants);
    enchainer(racine, parties);
    sortie.getRoot().replaceKey("/Outlines", racine);
    sortie.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

// A page of a piece as a form XObject to place, its content stream kept as
// it is compressed: qpdf's own getFormXObjectForPage decodes the content to
// write it again, and a page whose content inflates to gigabytes of zeros (a
// megabyte in the file) would take them in memory. A page made of several
// content streams is left to qpdf, which joins them.
QPDFObjectHandle FormeDeLaPage(QPDFPageObjectHelper page) {
    QPDFObjectHandle contenu = page.getObjectHandle().getKey("/Contents");
    if (contenu.isArray() && contenu.getArrayNItems() == 1) contenu = contenu.getArrayItem(0);
    if (!contenu.isStream()) return page.getFormXObjectForPage();
    QPDFObjectHandle forme = QPDFObjectHandle::newStream(page.getObjectHandle().getOwningQPDF());
    forme.replaceStreamData(contenu.getRawStreamData(), contenu.getDict().getKey("/Filter"), contenu.getDict().getKey("/DecodeParms"));
    QPDFObjectHandle dictionnaire = forme.getDict();
    dictionnaire.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dictionnaire.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dictionnaire.replaceKey("/Resources", page.getAttribute("/Resources", false).shallowCopy());
    dictionnaire.replaceKey("/Group", page.getAttribute("/Group", false).shallowCopy());
    QPDFObjectHandle cadre = page.getTrimBox(false).shallowCopy();
    if (!cadre.isRectangle()) cadre = QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(0, 0, 595, 842));
    dictionnaire.replaceKey("/BBox", cadre);
    // As qpdf does: a page turned (/Rotate) or scaled (/UserUnit) keeps how it shows.
    if (!page.getAttribute("/Rotate", false).isNull() || !page.getAttribute("/UserUnit", false).isNull())
        dictionnaire.replaceKey("/Matrix", QPDFObjectHandle::newArray(page.getMatrixForTransformations()));
    return forme;
}

// qpdf's output handed on as it is made: the document is never whole in memory.
class VersLaSortie : public Pipeline {
public:
    explicit VersLaSortie(const SortieTexte& sortie) : Pipeline("dossier", nullptr), sortie_(sortie) {}
    void write(unsigned char const* octets, size_t taille) override { sortie_(std::string_view(reinterpret_cast<const char*>(octets), taille)); }
    void finish() override {}

private:
    const SortieTexte& sortie_;
};

// The pages Qt drew, with the annexes' PDF pages placed where they were kept, and the outline, written to `vers`.
void Assembler(const std::string& dessine, const std::vector<Placement>& placements,
               const std::vector<Signet>& signets, const SortieTexte& vers) {
    QPDF sortie;
    sortie.setSuppressWarnings(true);
    sortie.processMemoryFile("dossier", dessine.data(), dessine.size());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(sortie).getAllPages();
    std::map<const QPDF*, std::vector<QPDFPageObjectHelper>> pagesSources;
    for (const Placement& p : placements) {
        auto& source = pagesSources[p.source.get()];
        if (source.empty()) source = QPDFPageDocumentHelper(*p.source).getAllPages();
        QPDFObjectHandle forme = sortie.copyForeignObject(FormeDeLaPage(source.at(static_cast<size_t>(p.pageSource))));
        Placer(sortie, pages, p, forme);
    }
    Sommaire(sortie, pages, signets);
    QPDFWriter ecriture(sortie);
    VersLaSortie pipeline(vers);
    ecriture.setOutputPipeline(&pipeline);
    ecriture.setObjectStreamMode(qpdf_o_generate);
    ecriture.setDecodeLevel(qpdf_dl_none);  // every piece's streams as they came: nothing inflated, nothing recompressed
    ecriture.write();
}

}  // namespace

void DossierEnPDF(const DossierControle& dossier, const SortieTexte& sortie) {
    std::vector<AnnexePreparee> annexes;
    for (const AnnexeDossier& a : dossier.annexes) annexes.push_back(Preparer(a, dossier.travail.get()));
    Redaction redaction(dossier, annexes);
    const Journal& j = dossier.journal;
    const QString titre = QStringLiteral("Dossier de recherche d'emploi du %1 au %2").arg(Date(j.du), Date(j.au));
    const QString pied = j.reglages.nom.empty() ? QStringLiteral("Dossier de recherche d'emploi")
                                                : QStringLiteral("Dossier de recherche d'emploi — %1").arg(Q(j.reglages.nom));
    std::vector<Signet> signets;
    const std::string dessine = documents::DessinerEnDeuxPasses(
        titre, [&](Mise& m) { redaction.Rediger(m); }, pied, [&](const Mise& m) { signets = m.Signets(); });
    try {
        Assembler(dessine, redaction.Placements(), signets, sortie);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // qpdf's own words are English and name objects: what the person needs is which part failed.
        throw ErreurGenerale("Le dossier PDF n'a pas pu être assemblé : une des pièces PDF n'a pas pu être recopiée (son contenu est "
                             "illisible ou trop grand). Aucun dossier n'a été écrit ; retirez ou remplacez cette pièce.",
                             GenreErreur::Fichier);
    }
}

std::string DossierEnPDF(const DossierControle& dossier) {
    std::string pdf;
    DossierEnPDF(dossier, [&](std::string_view morceau) { pdf += morceau; });
    return pdf;
}

namespace {

// The archive (EcrireArchiveDuDossier): its PDF written to the scratch folder
// first, so that neither it nor any piece is ever whole in memory.
void DossierEnArchive(const DossierControle& dossier, const SortieTexte& sortie) {
    // Made with the pieces when there are some; a dossier built in memory gets a folder of its own.
    const std::shared_ptr<DossierDeTravail> travail = dossier.travail ? dossier.travail : std::make_shared<DossierDeTravail>();
    const auto pdf = travail->Ecrire("dossier.pdf", [&](const SortieTexte& vers) { DossierEnPDF(dossier, vers); });
    EcrireArchiveDuDossier(dossier, pdf, sortie);
    std::error_code ignoree;
    std::filesystem::remove(pdf, ignoree);
}

}  // namespace

std::string EcrireLeDossier(const DossierControle& dossier, bool zip, const SortieTexte& sortie) {
    CalculSHA256 empreinte;
    const SortieTexte comptee = [&](std::string_view morceau) {
        empreinte.Ajouter(morceau);
        sortie(morceau);
    };
    if (zip) DossierEnArchive(dossier, comptee);
    else DossierEnPDF(dossier, comptee);  // straight into the file as qpdf makes it
    return empreinte.Finir();
}

std::string EcrireLeDossierSansFenetre(const DossierControle& dossier, bool zip, const SortieTexte& sortie) {
    documents::ApplicationGraphique application;
    return EcrireLeDossier(dossier, zip, sortie);
}

}  // namespace velmora
