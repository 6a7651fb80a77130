create table slozky(id serial primary key,
nazev varchar(4000) collate czech,
popis varchar(4000) collate czech,
vytvoril varchar(4000) collate czech,
vytvoreno timestamp,
velikost numeric(18,2),
prava varchar(10) collate czech,
adrlog text collate czech);

create table soubory(id serial primary key,
idslozky integer default 0 not null,
nazevsouboru varchar(4000) collate czech,
popis varchar(4000) collate czech,
nahral varchar(4000) collate czech,
upravil varchar(4000) collate czech,
nahrano timestamp,
zmeneno timestamp,
velikost numeric(18,2),
prava varchar(10) collate czech,
souborlog text collate czech,
datasouboru bytea);

create index soubory_idslozky on soubory(idslozky);

create table soubory_obsah(idsouboru integer not null references soubory(id) on delete cascade, poradi integer not null, data bytea not null, primary key(idsouboru, poradi));

create table uzivatele (id serial primary key,
jmeno varchar(4000) collate czech,
pin varchar(4000) collate czech,
typ varchar(4000) collate czech,
telefon varchar(4000) collate czech,
email varchar(4000) collate czech,
poznamka varchar(4000) collate czech);
