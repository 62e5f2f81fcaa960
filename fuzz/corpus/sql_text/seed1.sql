insert into t values (:a, :b, :a); select x::text, ':no' -- :c
/
create trigger tr begin update t set a = case when 1 then 2 end; end;
select &&col from &tab where y = '&no'