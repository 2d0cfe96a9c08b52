#include "SchemaSuivi.h"

#include <array>
#include <string_view>

#include "BaseSQLite.h"

namespace velmora::schema {

namespace {

struct Etape {
    std::string_view sql;
    int64_t compatible;  // the oldest program version that can use the file after this step
    std::string_view donnees = {};  // what it moves into the new tables, when it must
};

// Step k brings a file from version k to version k+1.
const std::array<Etape, Version> Etapes = {{
    {R"sql(
CREATE TABLE recherche (
    id INTEGER PRIMARY KEY,
    nom TEXT UNIQUE,             -- NULL: the criteria of runs made without a name
    criteres TEXT NOT NULL,      -- JSON, keys in a fixed order: runs of equal criteria compare equal
    creeeLe TEXT NOT NULL
);
CREATE INDEX recherche_criteres ON recherche(criteres);

CREATE TABLE execution (
    id INTEGER PRIMARY KEY,
    recherche INTEGER NOT NULL REFERENCES recherche(id) ON DELETE CASCADE,
    debut TEXT NOT NULL,
    fin TEXT NOT NULL,
    aboutissement TEXT NOT NULL CHECK (aboutissement IN ('complète', 'limitée', 'interrompue', 'échouée')),
    message TEXT NOT NULL DEFAULT '',
    offresTrouvees INTEGER NOT NULL DEFAULT 0,
    offresLues INTEGER NOT NULL DEFAULT 0,   -- the offers it recorded (fewer when interrupted)
    offresEchouees INTEGER NOT NULL DEFAULT 0,
    nouvelles INTEGER NOT NULL DEFAULT 0,
    disparues INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX execution_recherche ON execution(recherche);

-- Every offer ever seen, once per number: what its last successful read said,
-- and what the person made of it, which no run touches.
CREATE TABLE offre (
    id INTEGER PRIMARY KEY,
    numero TEXT NOT NULL UNIQUE,
    adresse TEXT NOT NULL DEFAULT '',  -- '' for the site's own address of the offer
    intitule TEXT NOT NULL DEFAULT '',
    entreprise TEXT NOT NULL DEFAULT '',
    lieu TEXT NOT NULL DEFAULT '',
    contrat TEXT NOT NULL DEFAULT '',
    tempsDeTravail TEXT NOT NULL DEFAULT '',
    salaire TEXT NOT NULL DEFAULT '',
    publiee TEXT NOT NULL DEFAULT '',
    actualisee TEXT NOT NULL DEFAULT '',
    experience TEXT NOT NULL DEFAULT '',
    vueLe TEXT NOT NULL,
    vueDerniereLe TEXT NOT NULL,
    disparueLe TEXT,
    premiereExecution INTEGER REFERENCES execution(id) ON DELETE SET NULL,
    cle INTEGER,                   -- hash of title, company and place without case, accents or spaces
    doublonDe TEXT,                -- the number of the earliest offer with the same key
    statut TEXT NOT NULL DEFAULT 'a-lire'
        CHECK (statut IN ('a-lire', 'lue', 'interessante', 'candidature', 'ecartee')),
    statutLe TEXT,
    candidatureLe TEXT,            -- first marked "candidature"; kept when the status moves on
    note TEXT NOT NULL DEFAULT ''
);
CREATE INDEX offre_cle ON offre(cle) WHERE cle IS NOT NULL;
CREATE INDEX offre_premiereExecution ON offre(premiereExecution);
CREATE INDEX offre_candidature ON offre(candidatureLe) WHERE candidatureLe IS NOT NULL;

-- The offers each search has listed, and since when one is gone from it.
CREATE TABLE liste (
    recherche INTEGER NOT NULL REFERENCES recherche(id) ON DELETE CASCADE,
    offre INTEGER NOT NULL REFERENCES offre(id) ON DELETE CASCADE,
    disparueLe TEXT,
    PRIMARY KEY (recherche, offre)
) WITHOUT ROWID;

-- The texts apart: the offers' table stays small, and a table read goes fast.
CREATE TABLE offre_texte (
    offre INTEGER PRIMARY KEY REFERENCES offre(id),
    texte TEXT NOT NULL
);

-- Title, company, place and text, without case or accents, by word or word start.
CREATE VIEW offre_indexee AS
    SELECT o.id AS id, o.intitule AS intitule, o.entreprise AS entreprise, o.lieu AS lieu,
           coalesce(t.texte, '') AS texte
    FROM offre o LEFT JOIN offre_texte t ON t.offre = o.id;
CREATE VIRTUAL TABLE offre_mots USING fts5(
    intitule, entreprise, lieu, texte,
    content = 'offre_indexee', content_rowid = 'id',
    tokenize = 'unicode61 remove_diacritics 2', detail = none
);
-- Kept by the program, in the same transaction as the rows it indexes (in
-- triggers, FTS5 would write its pending terms out at every row). Offers are
-- never deleted: the person's data stays.
)sql",
     1},
    // A key-value table for the file's own facts: the compatible version, and settings.
    {R"sql(
CREATE TABLE meta (
    cle TEXT PRIMARY KEY,
    valeur TEXT NOT NULL
) WITHOUT ROWID;
)sql",
     1},
    // New means "arrived since the person's last visit": the end of that visit
    // is in meta (fin_visite: the largest offer id then), and an offer the
    // person has seen (opened, or marked as seen) says since when. An offer that the rule of version 2 did
    // not show as new counts as seen, so that nothing new is lost or made new
    // on upgrade. The person's notes join the full-text index.
    {R"sql(
ALTER TABLE offre ADD COLUMN connueLe TEXT;
UPDATE offre SET connueLe = vueLe
WHERE premiereExecution IS NULL OR premiereExecution NOT IN (
    SELECT MAX(id) FROM execution
    WHERE aboutissement = 'complète' OR (aboutissement <> 'échouée' AND offresLues > 0) GROUP BY recherche);

DROP TABLE offre_mots;
DROP VIEW offre_indexee;
CREATE VIEW offre_indexee AS
    SELECT o.id AS id, o.intitule AS intitule, o.entreprise AS entreprise, o.lieu AS lieu,
           coalesce(t.texte, '') AS texte, o.note AS note
    FROM offre o LEFT JOIN offre_texte t ON t.offre = o.id;
CREATE VIRTUAL TABLE offre_mots USING fts5(
    intitule, entreprise, lieu, texte, note,
    content = 'offre_indexee', content_rowid = 'id',
    tokenize = 'unicode61 remove_diacritics 2', detail = none
);
INSERT INTO offre_mots (offre_mots) VALUES ('rebuild');
)sql",
     3},
    // Employers and words whose offers the person never wants to see.
    {R"sql(
CREATE TABLE exclusion (
    id INTEGER PRIMARY KEY,
    genre TEXT NOT NULL CHECK (genre IN ('employeur', 'mot')),
    valeur TEXT NOT NULL,
    cle TEXT NOT NULL,           -- the value without case, accents or spaces: one exclusion per key
    creeeLe TEXT NOT NULL,
    UNIQUE (genre, cle)
);
)sql",
     3},
    // An application is a record: when, through which channel, to whom, when
    // to follow it up and how it ended; one per offer (the offer's status may
    // move on, its application stays), or without an offer of the suivi
    // ("C0001"). Activities (workshops, training…) beside them. A program
    // that knew only the status would mark applications the journal misses:
    // from here, only this version writes the file.
    {R"sql(
CREATE TABLE candidature (
    id INTEGER PRIMARY KEY,
    offre INTEGER UNIQUE REFERENCES offre(id),
    numero TEXT UNIQUE,                  -- 'C0001' for one without an offer
    date TEXT NOT NULL,                  -- 'AAAA-MM-JJ', the person's day
    canal TEXT CHECK (canal IN ('site-france-travail', 'courriel', 'site-employeur', 'courrier', 'sur-place',
                                'telephone', 'reseau', 'autre')),
    contact TEXT NOT NULL DEFAULT '',
    relance TEXT,                        -- 'AAAA-MM-JJ': when to follow it up
    resultat TEXT NOT NULL DEFAULT 'en-attente'
        CHECK (resultat IN ('en-attente', 'relancee', 'entretien', 'refus', 'embauche', 'sans-reponse')),
    entretien TEXT,                      -- 'AAAA-MM-JJ HH:MM', Paris time
    relanceeLe TEXT,
    employeur TEXT NOT NULL DEFAULT '',  -- these five for one without an offer;
    intitule TEXT NOT NULL DEFAULT '',   -- an offer's application has the offer's
    lieu TEXT NOT NULL DEFAULT '',
    lien TEXT NOT NULL DEFAULT '',
    note TEXT NOT NULL DEFAULT '',
    creeeLe TEXT NOT NULL,
    CHECK ((offre IS NULL) <> (numero IS NULL))
);
CREATE INDEX candidature_date ON candidature(date);
CREATE INDEX candidature_relance ON candidature(relance) WHERE relance IS NOT NULL;

CREATE TABLE activite (
    id INTEGER PRIMARY KEY,
    type TEXT NOT NULL CHECK (type IN ('atelier', 'entretien', 'formation', 'immersion', 'salon', 'rendez-vous', 'autre')),
    date TEXT NOT NULL,
    minutes INTEGER NOT NULL CHECK (minutes > 0),
    libelle TEXT NOT NULL,
    note TEXT NOT NULL DEFAULT '',
    creeeLe TEXT NOT NULL
);
CREATE INDEX activite_date ON activite(date);
)sql",
     5, CandidaturesDesStatuts},
    // An outcome carries its own day (a refusal is dated when it came, not
    // by the interview before it). Only added: a version-5 program still
    // uses the file, leaving the day as it was.
    {R"sql(
ALTER TABLE candidature ADD COLUMN resultatLe TEXT;  -- 'AAAA-MM-JJ': the day of the outcome, NULL while none
)sql",
     5},
    // The weekly hours the person's contract sets, each from its own day on
    // (a change keeps the weeks before it). Only added: a version-5 or 6
    // program still uses the file, without the targets.
    {R"sql(
CREATE TABLE engagement (
    depuis TEXT PRIMARY KEY,             -- 'AAAA-MM-JJ'
    minutes INTEGER NOT NULL CHECK (minutes BETWEEN 0 AND 2100),
    creeLe TEXT NOT NULL
) WITHOUT ROWID;
)sql",
     5},
    // The proofs of an application or an activity, kept inside the suivi (the
    // person keeps one file, and a copy of it carries everything), each with
    // its fingerprint; and the offer's text as it read the day the person
    // applied (applications recorded before: the text the suivi holds).
    // Only added: versions 5 to 7 still use the file.
    {R"sql(
CREATE TABLE piece (
    id INTEGER PRIMARY KEY,
    candidature INTEGER REFERENCES candidature(id),
    activite INTEGER REFERENCES activite(id),
    nom TEXT NOT NULL,
    type TEXT NOT NULL,                  -- 'application/pdf', 'image/png', 'message/rfc822'…
    taille INTEGER NOT NULL,
    ajouteeLe TEXT NOT NULL,
    sha256 TEXT NOT NULL,
    contenu BLOB NOT NULL,
    CHECK ((candidature IS NULL) <> (activite IS NULL))
);
CREATE UNIQUE INDEX piece_candidature ON piece(candidature, nom) WHERE candidature IS NOT NULL;
CREATE UNIQUE INDEX piece_activite ON piece(activite, nom) WHERE activite IS NOT NULL;
ALTER TABLE candidature ADD COLUMN texteOffre TEXT;
UPDATE candidature SET texteOffre = (SELECT t.texte FROM offre_texte t WHERE t.offre = candidature.offre) WHERE offre IS NOT NULL;
)sql",
     5},
    // What the person writes for an adviser, apart from the note they keep
    // for themselves: only the comment is printed in the journal and the
    // dossier. Applications recorded before keep their note private, with no
    // comment. Only added: versions 5 to 8 still use the file.
    {R"sql(
ALTER TABLE candidature ADD COLUMN commentaire TEXT NOT NULL DEFAULT '';
)sql",
     5},
}};

constexpr std::string_view CleCompatible = "version_compatible";

}  // namespace

EtatVersion Juger(int64_t version) {
    if (version < 1) return EtatVersion::Invalide;
    return version < Version ? EtatVersion::Ancienne : EtatVersion::Actuelle;
}

bool GardeLesCandidatures(int64_t version) { return version >= 5; }

int64_t VersionCompatible(int64_t version) {
    int64_t compatible = 1;
    for (int64_t v = 0; v < version && v < Version; ++v) compatible = std::max(compatible, Etapes[static_cast<size_t>(v)].compatible);
    return compatible;
}

int64_t VersionCompatibleDuFichier(BaseSQLite& base, int64_t version) {
    Instruction table(base, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'meta'");
    if (!table.Suivante() || table.Entier(0) == 0) return version;
    table.Terminer();
    const std::optional<std::string> valeur = LireReglage(base, std::string(CleCompatible));
    if (!valeur) return version;
    try {
        return std::stoll(*valeur);
    } catch (const std::exception&) {
        return version;
    }
}

void Migrer(BaseSQLite& base, int64_t depuis) {
    for (int64_t v = depuis; v < Version; ++v) {
        Transaction transaction(base);
        base.Executer(std::string(Etapes[static_cast<size_t>(v)].sql));
        if (!Etapes[static_cast<size_t>(v)].donnees.empty()) base.Executer(std::string(Etapes[static_cast<size_t>(v)].donnees));
        if (v + 1 >= 2) EcrireReglage(base, std::string(CleCompatible), std::to_string(VersionCompatible(v + 1)));
        base.Executer("PRAGMA application_id = " + std::to_string(IdentifiantApplication) +
                      "; PRAGMA user_version = " + std::to_string(v + 1));
        transaction.Valider();
    }
}

std::optional<std::string> LireReglage(BaseSQLite& base, const std::string& cle) {
    Instruction ligne(base, "SELECT valeur FROM meta WHERE cle = ?1");
    if (!ligne.Lier(1, cle).Suivante()) return std::nullopt;
    return ligne.Texte(0);
}

void EcrireReglage(BaseSQLite& base, const std::string& cle, const std::string& valeur) {
    Instruction(base, "INSERT INTO meta (cle, valeur) VALUES (?1, ?2) ON CONFLICT (cle) DO UPDATE SET valeur = excluded.valeur")
        .Lier(1, cle)
        .Lier(2, valeur)
        .Executer();
}

}  // namespace velmora::schema
