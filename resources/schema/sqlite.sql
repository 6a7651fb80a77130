create table slozky(id INTEGER PRIMARY KEY AUTOINCREMENT,
nazev TEXT COLLATE czech,
popis TEXT COLLATE czech,
vytvoril TEXT COLLATE czech,
vytvoreno DATETIME,
velikost NUMERIC,
prava TEXT COLLATE czech,
adrlog TEXT COLLATE czech);

create table soubory(id INTEGER PRIMARY KEY AUTOINCREMENT,
idslozky INTEGER DEFAULT 0 NOT NULL,
nazevsouboru TEXT COLLATE czech,
popis TEXT COLLATE czech,
nahral TEXT COLLATE czech,
upravil TEXT COLLATE czech,
nahrano DATETIME,
zmeneno DATETIME,
velikost NUMERIC,
prava TEXT COLLATE czech,
souborlog TEXT COLLATE czech,
datasouboru BLOB);

create index soubory_idslozky on soubory(idslozky);

create table soubory_obsah(idsouboru INTEGER NOT NULL REFERENCES soubory(id) ON DELETE CASCADE, poradi INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(idsouboru, poradi)) WITHOUT ROWID;

create table uzivatele (id INTEGER PRIMARY KEY AUTOINCREMENT,
jmeno TEXT COLLATE czech,
pin TEXT COLLATE czech,
typ TEXT COLLATE czech,
telefon TEXT COLLATE czech,
email TEXT COLLATE czech,
poznamka TEXT COLLATE czech);
