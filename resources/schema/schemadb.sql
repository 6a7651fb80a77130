create table slozky(id int IDENTITY(1,1) PRIMARY KEY,
nazev nvarchar(4000),
popis nvarchar(4000),
vytvoril nvarchar(4000),
vytvoreno datetime,
velikost decimal(18,2),
prava nvarchar(10),
adrlog nvarchar(max));

create table soubory(id int IDENTITY(1,1) PRIMARY KEY,
idslozky int default 0 not null,
nazevsouboru nvarchar(4000),
popis nvarchar(4000),
nahral nvarchar(4000),
upravil nvarchar(4000),
nahrano datetime,
zmeneno datetime,
velikost decimal(18,2),
prava nvarchar(10),
souborlog nvarchar(max),
datasouboru image);

create table uzivatele (id int identity(1,1) primary key,
jmeno nvarchar(4000),
pin nvarchar(4000),
typ nvarchar(4000),
telefon nvarchar(4000),
email nvarchar(4000),
poznamka nvarchar(4000));