// Builds data/communes.tsv from @etalab/decoupage-administratif (data under
// Licence Ouverte 2.0, Etalab). Run by hand:  cd tools/communes && npm install && npm run communes
//
// Columns, tab-separated, one commune a line, sorted by INSEE code:
//   INSEE code, name, département, postcodes (comma-separated), population
// Kept: current communes, arrondissements municipaux (Paris, Lyon, Marseille)
// and communes déléguées. A code shared by a current commune and one of its
// communes déléguées keeps the current commune.
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const source = require.resolve('@etalab/decoupage-administratif/data/communes.json');
const communes = JSON.parse(readFileSync(source, 'utf8'));
const version = JSON.parse(readFileSync(join(dirname(source), '..', 'package.json'), 'utf8')).version;

const gardes = ['commune-actuelle', 'arrondissement-municipal', 'commune-deleguee'];
const parCode = new Map();
for (const c of communes) {
  const rang = gardes.indexOf(c.type);
  if (rang < 0) continue;
  const deja = parCode.get(c.code);
  if (deja && gardes.indexOf(deja.type) <= rang) continue;
  parCode.set(c.code, c);
}

const propre = (texte) => String(texte ?? '').replace(/[\t\r\n]/g, ' ');
const lignes = [...parCode.values()]
  .sort((a, b) => (a.code < b.code ? -1 : a.code > b.code ? 1 : 0))
  .map((c) => [c.code, propre(c.nom), c.departement ?? '', (c.codesPostaux ?? []).join(','), c.population ?? 0].join('\t'));

const entete = `# Communes de France, @etalab/decoupage-administratif ${version}, Licence Ouverte 2.0 (Etalab)\n`;
const cible = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'data', 'communes.tsv');
writeFileSync(cible, entete + lignes.join('\n') + '\n');
console.log(`${lignes.length} communes écrites dans ${cible}`);
