SELECT $$a;b$$, E'\';', 1 -- ;
; ;SAVEPOINT s